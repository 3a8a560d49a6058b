/*
 * Builds a centred window around one input line, runs it modally and hands the text to the caller
 * only after a confirmed, non-empty input. The line edits its own copy and writes into a local
 * buffer, so the caller's text stays untouched on every other way out. AskNewEntry is the same
 * dialog without a prompt and with an empty start.
 */
#include "toolkit/entry_list_dialog.h"

#include <algorithm>

#include "shared/strings.h"
#include "toolkit/commands.h"
#include "toolkit/edit_line.h"
#include "toolkit/message_box.h"
#include "toolkit/window.h"

namespace lx {

namespace {

constexpr int kMinDialogWidth = 24;

class TLineDialog : public TWin {
 public:
  TLineDialog(int width, int height) : TWin(width, height) {
    OptionBits |= voCenterX | voCenterY;
    LabelBar->AddLabel(NewLabel("~F10~-Ok", KF10, cmEndModal), 0);
  }
  void OnKey(EventRec& ev) override {
    // Enter is caught before TWin sees it and ends the dialog with the same command as F10.
    if (ev.key() == KRet) {
      MarkHandled(ev);
      Finish(cmEndModal);
      return;
    }
    TWin::OnKey(ev);
  }
};

}  // namespace

bool AskLine(std::string_view title, std::string_view prompt, int width, int maxLen, Word lineFlags,
             String& text) {
  maxLen = std::clamp(maxLen, 1, 255);
  String buffer = text.str().substr(0, static_cast<size_t>(maxLen));  // outlives the line
  width = std::clamp(width, 1, 70);
  int lines = prompt.empty() ? 1 : static_cast<int>(CountChar(prompt, kLineSeparator)) + 1;
  int dialogWidth = std::max(width + 4, kMinDialogWidth);
  for (int i = 1; i <= lines; ++i)
    dialogWidth =
        std::max<int>(dialogWidth, static_cast<int>(VisibleLength(LineOf(prompt, i))) + 4);
  dialogWidth = std::min(dialogWidth, 80);
  TLineDialog dialog(dialogWidth, lines + 4);
  dialog.SetTitle(title);
  // Stops before the last prompt line, whose row belongs to the input: a three-part prompt shows
  // two lines in rows 2 and 3, the field in row 4, in a window 7 rows high.
  for (int i = 1; i < lines; ++i)
    dialog.AppendChild(new TTextLine(2, i + 1, dialogWidth - 4, LineOf(prompt, i)));
  if (width < maxLen) lineFlags |= el_Scrolls;
  auto* line = new TEditLine(lineFlags, 2, lines + 1, width, maxLen, buffer);
  line->OptionBits |= voSelectable;
  dialog.AppendChild(line);
  dialog.FocusChild(line);
  Word result = dialog.RunModal();
  // Has to come before the buffer is read, because this is what moves the edited text into it.
  dialog.StoreData();
  String typed = TrimRight(buffer);
  if (result != cmEndModal || typed.empty()) return false;
  text = typed;
  return true;
}

bool AskNewEntry(std::string_view title, int maxLen, String& text, Word lineFlags) {
  String s;
  int width = std::clamp(maxLen, 1, 40);
  if (!AskLine(title.empty() ? kNewEntryTitle : title, {}, width, maxLen, lineFlags, s))
    return false;
  text = s;
  return true;
}

}  // namespace lx
