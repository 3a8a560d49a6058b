// MessageBox: a modal box with an icon, the text (CR, LF or CR LF break lines, long
// lines wrap) and its buttons, centred on the screen, its owner disabled meanwhile.
// Returns the button chosen: IDOK, or IDYES / IDNO. Esc answers IDOK in a box with the
// one OK button and does nothing in a Yes / No box, as in Windows.
#pragma once

#include <string_view>

namespace lx::win {

class Dialog;

inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_ICONSTOP = 0x0010;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;

int MessageBox(Dialog* owner, std::string_view text, std::string_view caption, unsigned flags);

}  // namespace lx::win
