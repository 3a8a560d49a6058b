/*
 * Plays terminal output into a grid of cells. apply walks the bytes and hands control sequences to
 * csi and characters to put; csi moves the cursor or passes colours on to sgr, which changes the
 * pen that put stamps on each cell. Cursor, pen and grid persist from one apply call to the next,
 * so output can be applied update by update. A strict screen throws on sequences it does not know,
 * which makes a test fail.
 */
#include "vt_screen.h"

#include <cstdlib>
#include <stdexcept>

namespace lx::term::testing {

namespace {

// Splits at semicolons and returns at least one number, so callers may read the first without a
// check. An empty field is 0: "" gives {0}, "13;41" gives {13, 41}.
std::vector<int> numbers(std::string_view params) {
  std::vector<int> v;
  std::string cur;
  for (char c : params) {
    if (c == ';') {
      v.push_back(cur.empty() ? 0 : std::atoi(cur.c_str()));
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  v.push_back(cur.empty() ? 0 : std::atoi(cur.c_str()));
  return v;
}

}  // namespace

void VtScreen::apply(std::string_view b) {
  for (size_t i = 0; i < b.size();) {
    unsigned char c = static_cast<unsigned char>(b[i]);
    if (c == 0x1B) {
      if (!strict_ && i + 1 < b.size() && b[i + 1] != '[') {
        i += 2;  // ESC = , ESC > ...
        continue;
      }
      if (i + 1 >= b.size() || b[i + 1] != '[') throw std::runtime_error("bare ESC in output");
      // Parameters run up to the first byte from 0x40 to 0x7E, which names the command.
      size_t j = i + 2;
      while (j < b.size() && !(b[j] >= 0x40 && b[j] <= 0x7E)) ++j;
      if (j >= b.size()) {
        if (strict_) throw std::runtime_error("unterminated CSI in output");
        return;  // the rest has not arrived yet
      }
      csi(b.substr(i + 2, j - i - 2), b[j]);
      i = j + 1;
      continue;
    }
    if (c < 0x20) {
      if (strict_) throw std::runtime_error("control byte in output");
      ++i;
      continue;
    }
    // One UTF-8 character fills one cell; its lead byte tells how many bytes belong to it.
    size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    put(std::string(b.substr(i, len)));
    i += len;
  }
}

void VtScreen::csi(std::string_view params, char final) {
  bool plain = params.find_first_not_of("0123456789;") == std::string_view::npos;
  // Sequences with a '?' are not plain, so a lenient screen leaves here before the cursor test
  // below, and its cursor stays marked visible.
  if (!strict_ && (!plain || (final != 'H' && final != 'C' && final != 'J' && final != 'm')))
    return;
  if (params == "?25" && (final == 'h' || final == 'l')) {
    cursorVisible_ = final == 'h';
    return;
  }
  if (final == 'q') return;  // cursor style
  std::vector<int> n = numbers(params);
  switch (final) {
    case 'H':
      // Positions count from 1, and a missing or zero value means 1. Nothing is clamped to the
      // grid here; put checks the bounds.
      y_ = std::max(1, n[0]) - 1;
      x_ = n.size() > 1 ? std::max(1, n[1]) - 1 : 0;
      break;
    case 'C':
      x_ = std::min(columns_ - 1, x_ + std::max(1, n[0]));
      break;
    case 'J':
      if (n[0] != 2) throw std::runtime_error("unexpected erase");
      // Erased cells take the pen's colours but none of its other attributes, and the cursor stays
      // where it is.
      for (VtCell& cell : cells_) cell = VtCell{" ", pen_.fg, pen_.bg, false, false, false};
      break;
    case 'm':
      sgr(params);
      break;
    default:
      throw std::runtime_error("unexpected CSI final " + std::string(1, final));
  }
}

void VtScreen::sgr(std::string_view params) {
  // Codes take effect from left to right, so in 0;37;44 the reset comes first and the colours
  // survive it.
  for (int p : numbers(params)) {
    if (p == 0)
      pen_ = VtCell{};
    else if (p == 1)
      pen_.bold = true;
    else if (p == 22)
      pen_.bold = false;
    else if (p == 5)
      pen_.blink = true;
    else if (p == 25)
      pen_.blink = false;
    else if (p == 4)
      pen_.underline = true;
    else if (p == 24)
      pen_.underline = false;
    else if (p >= 30 && p <= 37)
      pen_.fg = p - 30;
    else if (p >= 90 && p <= 97)
      pen_.fg = p - 90 + 8;
    else if (p >= 40 && p <= 47)
      pen_.bg = p - 40;
    else if (p >= 100 && p <= 107)
      pen_.bg = p - 100 + 8;
    else
      throw std::runtime_error("unexpected SGR " + std::to_string(p));
  }
}

void VtScreen::put(std::string glyph) {
  if (x_ < columns_ && y_ < rows_) {
    VtCell& cell = cells_[static_cast<size_t>(y_ * columns_ + x_)];
    cell = pen_;
    // Set after the pen has been copied, because that copy overwrites the glyph too.
    cell.glyph = std::move(glyph);
  }
  // The cursor stops one past the last column and does not wrap; further glyphs are dropped until
  // it is moved.
  if (x_ < columns_) ++x_;
}

std::string VtScreen::row(int y) const {
  std::string s;
  for (int x = 0; x < columns_; ++x) s += at(x, y).glyph;
  return s;
}

}  // namespace lx::term::testing
