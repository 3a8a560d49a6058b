/*
 * Writes characters and attributes straight into the machine's text screen. All drawing ends in
 * put, which turns area coordinates into screen ones and drops what falls outside, so the other
 * methods need no clipping of their own. label, labelWidth and labelHotKey each read the & marks
 * and must keep the same rules, or measured and drawn labels drift apart.
 */
#include "platform/windows/painter.h"

#include <algorithm>
#include <string>

#include "platform/pc/machine.h"
#include "platform/windows/ansi.h"

namespace lx::win {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

// Box drawing characters of CP437.
constexpr uint8_t kHorizontal = 0xC4, kVertical = 0xB3, kTopLeft = 0xDA, kTopRight = 0xBF,
                  kBottomLeft = 0xC0, kBottomRight = 0xD9;

}  // namespace

void Painter::put(int x, int y, uint8_t cp437, uint8_t attr) const {
  if (x < 0 || y < 0 || x >= area_.w || y >= area_.h) return;
  int sx = area_.x + x, sy = area_.y + y;
  // The area may itself reach past the screen; without this check a cell could land in a
  // neighbouring row or outside the buffer.
  if (sx < 0 || sy < 0 || sx >= kColumns || sy >= kRows) return;
  auto screen = pc::machine().textScreen();
  // Each cell takes two bytes: column 5 of row 2 is cell 165, with its character at 330 and its
  // attribute at 331.
  size_t at = static_cast<size_t>(sy * kColumns + sx) * 2;
  screen[at] = cp437;
  screen[at + 1] = attr;
}

int Painter::text(int x, int y, std::string_view ansi, uint8_t attr) const {
  // The column advances for clipped cells too, so the result does not depend on clipping.
  for (char c : ansiToCp437(ansi)) put(x++, y, static_cast<uint8_t>(c), attr);
  return x;
}

int Painter::label(int x, int y, std::string_view ansi, uint8_t attr, uint8_t hotAttr) const {
  std::string cp = ansiToCp437(ansi);
  for (size_t i = 0; i < cp.size(); ++i) {
    // "&J" draws a hot J, "&&" one plain &, and a lone & at the very end is drawn as it is.
    if (cp[i] == '&' && i + 1 < cp.size()) {
      ++i;
      put(x++, y, static_cast<uint8_t>(cp[i]), cp[i] == '&' ? attr : hotAttr);
      continue;
    }
    put(x++, y, static_cast<uint8_t>(cp[i]), attr);
  }
  return x;
}

void Painter::fill(CellRect r, uint8_t attr, uint8_t cp437) const {
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) put(x, y, cp437, attr);
}

void Painter::frame(CellRect r, uint8_t attr) const {
  if (r.w < 2 || r.h < 2) return;
  int right = r.x + r.w - 1, bottom = r.y + r.h - 1;
  for (int x = r.x + 1; x < right; ++x) {
    put(x, r.y, kHorizontal, attr);
    put(x, bottom, kHorizontal, attr);
  }
  for (int y = r.y + 1; y < bottom; ++y) {
    put(r.x, y, kVertical, attr);
    put(right, y, kVertical, attr);
  }
  put(r.x, r.y, kTopLeft, attr);
  put(right, r.y, kTopRight, attr);
  put(r.x, bottom, kBottomLeft, attr);
  put(right, bottom, kBottomRight, attr);
}

Painter Painter::sub(CellRect r) const {
  // Cutting the left or top edge also moves the new origin: x = -3 with w = 10 gives x = 0 and at
  // most 7 columns. A part wholly outside gets a zero size and draws nothing.
  int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
  int x1 = std::min(area_.w, r.x + r.w), y1 = std::min(area_.h, r.y + r.h);
  return Painter({area_.x + x0, area_.y + y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
}

int labelWidth(std::string_view ansi) {
  int w = 0;
  for (size_t i = 0; i < ansi.size(); ++i) {
    if (ansi[i] == '&' && i + 1 < ansi.size()) ++i;
    ++w;
  }
  return w;
}

char labelHotKey(std::string_view ansi) {
  for (size_t i = 0; i + 1 < ansi.size(); ++i) {
    if (ansi[i] != '&') continue;
    // Both marks of a pair are skipped, so "A&&B&C" gives C and not B.
    if (ansi[i + 1] == '&') {
      ++i;
      continue;
    }
    return ansiUpper(ansi.substr(i + 1, 1))[0];
  }
  return 0;
}

}  // namespace lx::win
