// The fax API's tables in the server store.
#pragma once

#include "server/store/store.h"

namespace lx::faxapi {

// Creates the tables that are missing; existing data stays.
void createSchema(server::Store& store);

}  // namespace lx::faxapi
