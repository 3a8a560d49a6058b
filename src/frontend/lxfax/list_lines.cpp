/*
 * Builds one line from a list record: a status mark, the three text columns and, for received
 * faxes, pages and line. The list kind chooses the layout and which status field gives the mark.
 * The marks are single CP437 bytes, so the caller has to convert the text before showing it as
 * UTF-8.
 */
#include "frontend/lxfax/list_lines.h"

#include <cstdio>

namespace lx::lxfax {
namespace {

// Only lengthens: a text longer than the width stays whole and moves what follows to the right.
std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string columns(const api::JournalListRecord& r) {
  return padded(r.column1(), 21) + r.column2() + " " + r.column3();
}

char sendMark(uint8_t status) {
  switch (status) {
    case 0:
      return '\xFB';
    case 1:
      return '\x18';
    default:
      return '\x13';
  }
}

// The order ranks the flags: a job both active and paused shows the active mark.
char jobMark(uint16_t flags) {
  if (flags & api::kJobActive) return '-';
  if (flags & api::kJobPaused) return '\x07';
  if (flags & api::kJobScheduled) return '\xEC';
  return '\xF9';
}

}  // namespace

std::string journalLineText(uint16_t kind, const api::JournalListRecord& r) {
  switch (kind) {
    case api::kReceiveJournal: {
      std::string text = r.pages() != 0 ? "\xFB " : "? ";
      // Replaces either page mark, so a fax with attachments shows 04h even with no pages.
      if (r.receiveFlags() & api::kFlagAttachments) text = "\x04 ";
      char tail[32];
      std::snprintf(tail, sizeof tail, " %2u%s LINE%02u", r.pages(),
                    r.pages() == 1 ? " Seite " : " Seiten", r.line());
      return text + columns(r) + tail;
    }
    case api::kJobList:
      return std::string(" ") + jobMark(r.jobFlags()) + columns(r);
    default:
      return std::string(1, sendMark(r.sendStatus())) + " " + columns(r);
  }
}

}  // namespace lx::lxfax
