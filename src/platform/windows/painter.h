// Drawing into one rectangle of the PC's text screen: cells, ANSI text (converted to
// CP437 on the way), fills and single-line frames, all clipped to the rectangle and the
// screen. Coordinates are relative to the rectangle.
#pragma once

#include <cstdint>
#include <string_view>

namespace lx::win {

struct CellRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool contains(int cx, int cy) const { return cx >= x && cx < x + w && cy >= y && cy < y + h; }
};

class Painter {
 public:
  explicit Painter(CellRect area) : area_(area) {}
  int width() const { return area_.w; }
  int height() const { return area_.h; }
  const CellRect& area() const { return area_; }

  void put(int x, int y, uint8_t cp437, uint8_t attr) const;
  // Returns the column after the text.
  int text(int x, int y, std::string_view ansi, uint8_t attr) const;
  // A label with its "&" hot key letter in `hotAttr`.
  int label(int x, int y, std::string_view ansi, uint8_t attr, uint8_t hotAttr) const;
  void fill(CellRect r, uint8_t attr, uint8_t cp437 = ' ') const;
  void frame(CellRect r, uint8_t attr) const;
  // A painter for a part of this one.
  Painter sub(CellRect r) const;

 private:
  CellRect area_;
};

// The width of a label on the screen ("&" marks take no cell).
int labelWidth(std::string_view ansi);
// The hot key letter of a label (upper case ANSI), 0 when it has none.
char labelHotKey(std::string_view ansi);

}  // namespace lx::win
