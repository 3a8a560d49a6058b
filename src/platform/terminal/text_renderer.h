// Renders the 80 x 25 text screen (4000 bytes: character, attribute) to terminal bytes.
// Keeps a copy of what the terminal shows and writes only cells that differ from it,
// moving the cursor only where changed cells are not adjacent and sending only the
// attribute differences. The screen sits centred in a larger terminal; a smaller one gets
// a notice instead.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/terminal/glyphs.h"
#include "platform/terminal/pen.h"

namespace lx::term {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr size_t kScreenBytes = kColumns * kRows * 2;

enum class CursorStyle : uint8_t { Underline, Block };

struct TextFrame {
  std::span<const uint8_t, kScreenBytes> cells;
  int cursorX = 0;
  int cursorY = 0;
  bool cursorVisible = true;
  CursorStyle cursorStyle = CursorStyle::Underline;
  bool blinkEnabled = true;  // bit 7 of an attribute blinks; else it brightens the background
  bool monochrome = false;   // attributes of the monochrome adapter (mode 7)
};

struct RenderSettings {
  ColorDepth depth = ColorDepth::k16;
  bool asciiOnly = false;
};

class TextRenderer {
 public:
  explicit TextRenderer(RenderSettings settings = {});

  // The terminal's size; a change repaints everything.
  void setTerminalSize(int columns, int rows);
  // Forgets what the terminal shows (after a suspend or another program's output).
  void invalidate() { sentValid_ = false; }
  // Appends the bytes that make the terminal show `frame`.
  void render(const TextFrame& frame, std::string& out);

  bool fits() const { return columns_ >= kColumns && rows_ >= kRows; }
  int originX() const { return originX_; }  // terminal column of screen column 0
  int originY() const { return originY_; }

 private:
  struct Cell {
    uint8_t ch = 0;
    Pen pen;
    bool operator==(const Cell&) const = default;
  };

  void repaintAll(std::string& out);
  void renderRow(const TextFrame& frame, int y, std::string& out);
  void moveTo(int x, int y, std::string& out);
  void putCell(int x, int y, const Cell& cell, std::string& out);
  void renderCursor(const TextFrame& frame, std::string& out);
  void renderNotice(std::string& out);

  RenderSettings settings_;
  GlyphTable glyphs_;
  int columns_ = kColumns;
  int rows_ = kRows;
  int originX_ = 0;
  int originY_ = 0;
  bool sentValid_ = false;
  bool noticeShown_ = false;
  std::array<Cell, kColumns * kRows> sent_{};
  // The screen bytes behind sent_, to pass over unchanged rows quickly.
  std::array<uint8_t, kScreenBytes> sentRaw_{};
  bool rawValid_ = false;
  bool sentBlink_ = true;
  bool sentMono_ = false;
  // What the terminal's cursor and pen are now; -1 / false when unknown.
  int termX_ = -1;
  int termY_ = -1;
  Pen pen_;
  bool penKnown_ = false;
  int cursorShown_ = -1;
  int cursorStyle_ = -1;
};

}  // namespace lx::term
