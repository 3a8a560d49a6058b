/*
 * Builds a dialog template in memory from the text, caption and flags and runs it modally. The
 * text is wrapped first, since its width and line count fix the size of the box and the place of
 * the buttons. Layout is reckoned in character cells and turned into dialog units at 4 per column
 * and 8 per row. The icon is a control class of its own, registered before the dialog that uses it
 * runs.
 */
#include "platform/windows/message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/windows/ansi.h"
#include "platform/windows/dialog.h"

namespace lx::win {

namespace {

constexpr std::string_view kIconClass = "#MSGICON";
constexpr int kMaxTextColumns = 60;
constexpr int kIconColumns = 5;

// The icons as three coloured cells.
void paintIcon(const Painter& p, std::string_view kind) {
  uint8_t attr = kind == "X" ? 0x4F : kind == "!" ? 0x6F : 0x1F;
  p.text(0, 0, " ", attr);
  p.text(1, 0, kind, attr);
  p.text(2, 0, " ", attr);
}

std::vector<std::string> textLines(std::string_view text) {
  // Starting with one line makes empty text give one empty line.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  std::vector<std::string> wrapped;
  for (std::string line : lines) {
    while (static_cast<int>(line.size()) > kMaxTextColumns) {
      // The search includes index 60, so 60 characters followed by a blank stay whole. With no
      // blank, or only one at index 0, the line is cut hard at 60.
      size_t cut = line.rfind(' ', kMaxTextColumns);
      if (cut == std::string::npos || cut == 0) cut = kMaxTextColumns;
      wrapped.push_back(line.substr(0, cut));
      line = line.substr(cut < line.size() && line[cut] == ' ' ? cut + 1 : cut);
    }
    wrapped.push_back(line);
  }
  return wrapped;
}

}  // namespace

int MessageBox(Dialog* owner, std::string_view text, std::string_view caption, unsigned flags) {
  RegisterControlClass(kIconClass, paintIcon);
  // The low four bits choose the buttons, the next four the icon.
  bool yesNo = (flags & 0x0F) == MB_YESNO;
  unsigned icon = flags & 0xF0;
  std::string_view iconText = icon == MB_ICONSTOP ? "X" : icon == MB_ICONQUESTION ? "?" : "!";
  bool hasIcon = icon != 0;

  std::vector<std::string> lines = textLines(text);
  int textWidth = 0;
  for (const std::string& l : lines) textWidth = std::max(textWidth, static_cast<int>(l.size()));
  int left = 2 + (hasIcon ? kIconColumns : 0);
  int buttonsWidth = yesNo ? 22 : 10;
  // With an icon and 20 characters of text, left is 7 and the text needs 29 columns; the OK button
  // needs 14 and a 5-letter caption 11, so the box is 29 wide.
  int columns = std::max({left + textWidth + 2, buttonsWidth + 4, static_cast<int>(caption.size()) + 6});
  int rows = static_cast<int>(lines.size()) + 4;

  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
  DialogTemplate t;
  t.name = "MESSAGEBOX";
  t.caption = caption;
  t.cx = columns * 4;
  t.cy = rows * 8;
  t.closeInSystemMenu = !yesNo;
  if (hasIcon) t.controls.push_back({kIconClass, iconText, -1, 8, 8, 12, 8, 0});
  t.controls.push_back({kStaticClass, joined, -1, left * 4, 8, (textWidth + 1) * 4,
                        static_cast<int>(lines.size()) * 8, SS_LEFT});
  int buttonRow = (rows - 2) * 8;
  // Dividing before multiplying keeps the buttons on a whole column: (29 - 10) / 2 is 9, giving 36
  // units.
  int buttonLeft = (columns - buttonsWidth) / 2 * 4;
  if (yesNo) {
    t.controls.push_back({kButtonClass, "&Ja", IDYES, buttonLeft, buttonRow, 40, 8,
                          BS_DEFPUSHBUTTON | WS_TABSTOP});
    t.controls.push_back({kButtonClass, "&Nein", IDNO, buttonLeft + 48, buttonRow, 40, 8,
                          BS_PUSHBUTTON | WS_TABSTOP});
  } else {
    t.controls.push_back({kButtonClass, "OK", IDOK, buttonLeft, buttonRow, 40, 8,
                          BS_DEFPUSHBUTTON | WS_TABSTOP});
  }
  return Dialog::RunModal(t, owner, [yesNo](Dialog& dlg, unsigned msg, unsigned id) {
    if (msg != WM_COMMAND) return false;
    int choice = static_cast<int>(id);
    // In a Yes / No box a cancel stays IDCANCEL, matches no choice below and leaves the box open.
    if (choice == IDCANCEL && !yesNo) choice = IDOK;
    if (choice == IDOK || choice == IDYES || choice == IDNO) dlg.EndDialog(choice);
    return true;
  });
}

}  // namespace lx::win
