// The list line (request 31) that the server composes for a journal entry.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/api/records.h"
#include "server/faxapi/journal_store.h"

namespace lx::faxapi {

// Send status codes of the send journal's list line.
enum SendStatus : uint8_t { kSendOk = 0, kSendPending = 1, kSendFailed = 2 };

api::JournalListRecord composeListLine(const JournalRow& row);
// "dd.mm.yy hh:mm" in local time.
std::string journalTime(int64_t secondsSince1970);

}  // namespace lx::faxapi
