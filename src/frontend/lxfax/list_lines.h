// The text of a journal list line as the journal windows show it, built from the list
// record the server sends.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/api/records.h"

namespace lx::lxfax {

std::string journalLineText(uint16_t kind, const api::JournalListRecord& record);

}  // namespace lx::lxfax
