/*
 * Shows the lists and titled boxes of the line configuration; a cancelled list leads through the
 * abort question and back to the list.
 */
#include "install/line_dialogs.h"

#include <algorithm>

#include "install/install_state.h"
#include "toolkit/commands.h"
#include "toolkit/message_box.h"
#include "toolkit/record_list.h"

namespace lx::install {

namespace {

constexpr int kMaxListRows = 16;
constexpr int kRecordSize = 81;
constexpr Byte kWarningSymbol = 1;

// The title needs 6 extra columns and an entry 4: title "LINE" with a longest entry of 20
// characters gives max(10, 24) = 24. The cap is 78.
int ListWidth(std::string_view title, const std::vector<std::string>& entries) {
  size_t widest = title.size() + 6;
  for (const auto& e : entries) widest = std::max(widest, e.size() + 4);
  return static_cast<int>(std::min<size_t>(widest, 78));
}

}  // namespace

int ChooseEntry(std::string_view title, const std::vector<std::string>& entries) {
  int chosen = 1;
  // An empty list still gets 1 row, and 40 entries get 16.
  int rows = std::clamp(static_cast<int>(entries.size()), 1, kMaxListRows);
  for (;;) {
    TRecordList list(ListWidth(title, entries), rows + 2, 0, kRecordSize, &chosen);
    list.SetTitle(title);
    for (const auto& e : entries) list.AddText(e);
    // An empty list is never accepted, since callers use the result minus 1 as an index.
    if (list.RunModal() != cmCancel && !entries.empty()) return chosen;
    AbortQuestion();
  }
}

void TitledBox(Word title, Word text) {
  MessageBox(kWarningSymbol, InstallText(title), InstallText(text));
}

}  // namespace lx::install
