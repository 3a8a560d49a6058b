// The core's tables in the store, and the print queues.
#pragma once

#include <cstdint>
#include <string_view>

#include "server/core/bindery.h"
#include "server/store/store.h"

namespace lx::server {

// Creates every table of the core (bindery, passwords, settings, stations, queues,
// outbox) that does not exist yet.
void createCoreSchema(Store& store);

// Creates a print queue (bindery type 3) whose QUEUE_DIRECTORY is `directory` (a path on
// volume SYS:, such as "SYS:LUMAREX\OUT\QUEUES"). The caller holds a transaction.
uint32_t addPrintQueue(Store& store, Bindery& bindery, std::string_view name,
                       std::string_view directory);

}  // namespace lx::server
