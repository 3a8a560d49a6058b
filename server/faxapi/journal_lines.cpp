/*
 * Builds the short list line of a journal row from its entry record and state flags. JournalStore
 * calls composeListLine on each add and update and stores the result, so the line is only as
 * current as the last write of its row.
 */
#include "server/faxapi/journal_lines.h"

#include <cstdio>
#include <ctime>

namespace lx::faxapi {

std::string journalTime(int64_t secondsSince1970) {
  std::time_t t = static_cast<std::time_t>(secondsSince1970);
  std::tm local{};
  localtime_r(&t, &local);
  char text[64];
  // tm_mon counts from 0 and tm_year from 1900, so the year 2024 arrives as 124 and prints as 24.
  std::snprintf(text, sizeof text, "%02d.%02d.%02d %02d:%02d", local.tm_mday, local.tm_mon + 1,
                local.tm_year % 100, local.tm_hour, local.tm_min);
  return text;
}

api::JournalListRecord composeListLine(const JournalRow& row) {
  const api::JournalEntry& e = row.entry;
  api::JournalListRecord line;
  line.setColumn2(journalTime(row.created));
  line.setColumn3(e.reference());
  switch (row.kind) {
    case api::kReceiveJournal:
      line.setColumn1(e.csid().empty() ? e.number() : e.csid());
      // The line has one byte for pages: 300 pages show as 255 instead of wrapping to 44.
      line.setPages(static_cast<uint8_t>(e.pages() > 255 ? 255 : e.pages()));
      line.setLine(e.line());
      line.setReceiveFlags(e.flags() & api::kFlagAttachments);
      break;
    case api::kJobList:
      line.setColumn1(e.number());
      line.setJobFlags(e.flags() & (api::kJobActive | api::kJobPaused | api::kJobScheduled));
      break;
    default:
      line.setColumn1(e.number());
      // Faulty is tested first, so a failed entry shows as failed whether or not it is final.
      line.setSendStatus(row.faulty ? kSendFailed : row.final ? kSendOk : kSendPending);
      break;
  }
  return line;
}

}  // namespace lx::faxapi
