// A small terminal emulator for tests: applies the sequences the renderer sends (cursor
// moves, SGR colours, erase, cursor visibility) to a grid of cells. Strict, it rejects
// anything else; lenient, it passes over other sequences (mode switches, queries).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lx::term::testing {

struct VtCell {
  std::string glyph = " ";
  int fg = -1;  // -1: the terminal's default colour
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool operator==(const VtCell&) const = default;
};

class VtScreen {
 public:
  VtScreen(int columns, int rows, bool strict = true)
      : columns_(columns),
        rows_(rows),
        strict_(strict),
        cells_(static_cast<size_t>(columns * rows)) {}

  void apply(std::string_view bytes);
  const VtCell& at(int x, int y) const { return cells_[static_cast<size_t>(y * columns_ + x)]; }
  int cursorX() const { return x_; }
  int cursorY() const { return y_; }
  bool cursorVisible() const { return cursorVisible_; }
  // Text of row y (glyphs concatenated).
  std::string row(int y) const;

 private:
  void csi(std::string_view params, char final);
  void sgr(std::string_view params);
  void put(std::string glyph);

  int columns_;
  int rows_;
  bool strict_;
  std::vector<VtCell> cells_;
  int x_ = 0;
  int y_ = 0;
  bool cursorVisible_ = true;
  VtCell pen_;
};

}  // namespace lx::term::testing
