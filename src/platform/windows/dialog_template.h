// Dialog templates as a Windows resource file declares them: the dialog's caption,
// class, font and size in dialog units, and its controls with class, text, id, place
// and style. Texts are ANSI; "&" marks the hot key letter of a label ("&&" is an "&").
//
// Dialog units become character cells: a horizontal unit is a quarter and a vertical
// unit an eighth of the font's average character, and one character is one cell, so
// column = x / 4 and row = y / 8 (rounded to the nearest cell).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace lx::win {

// Window and control styles (the Windows values).
inline constexpr uint32_t WS_TABSTOP = 0x00010000;
inline constexpr uint32_t WS_GROUP = 0x00020000;
inline constexpr uint32_t WS_DISABLED = 0x08000000;
inline constexpr uint32_t BS_PUSHBUTTON = 0x0;
inline constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;
inline constexpr uint32_t BS_AUTOCHECKBOX = 0x3;
inline constexpr uint32_t SS_LEFT = 0x0;
inline constexpr uint32_t SS_CENTER = 0x1;
inline constexpr uint32_t SS_BLACKFRAME = 0x7;
inline constexpr uint32_t CBS_DROPDOWN = 0x2;

// Messages and command ids.
inline constexpr unsigned WM_PAINT = 0x000F;
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_INITDIALOG = 0x0110;
inline constexpr unsigned WM_COMMAND = 0x0111;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Control classes the dialog layer knows; others must be registered (dialog.h).
inline constexpr std::string_view kStaticClass = "STATIC";
inline constexpr std::string_view kButtonClass = "BUTTON";
inline constexpr std::string_view kComboBoxClass = "COMBOBOX";

struct ControlTemplate {
  std::string_view className;
  std::string_view text;
  int id = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  uint32_t style = 0;
};

struct DialogTemplate {
  std::string_view name;       // the resource name ("STARTUP")
  std::string_view className;  // window class, empty for the standard dialog class
  std::string_view caption;
  int cx = 0, cy = 0;  // dialog units; dialogs are centred on the screen
  std::string_view font;
  int pointSize = 0;
  bool closeInSystemMenu = true;  // Alt+F4 closes (WM_CLOSE)
  std::vector<ControlTemplate> controls;
};

// Cells from dialog units.
constexpr int duColumns(int x) {
  return (x + 2) / 4;
}
constexpr int duRows(int y) {
  return (y + 4) / 8;
}

}  // namespace lx::win
