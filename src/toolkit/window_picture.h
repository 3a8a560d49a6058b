// Window pictures: prepared cell images that fill a window whose contents never change
// (the calculator's key faces are picture 2). The toolkit holds one picture table:
//
//   table    bytes 0 ... 9 the mark "LXPICTURES", byte 10 the number of slots, then at
//            byte 11 + 2 (n - 1) the 16-bit offset of picture n (0 = none)
//   picture  +0 length of the coded data, +2 width, +4 height (cells, 16-bit each),
//            +10 length of the coded characters, +14 box symbol kind, +15 the title
//            (length-prefixed, at most 80), then the coded characters and attributes
//   coding   runs starting with a 16-bit word: with bit 2000h set its low 13 bits count
//            the literal bytes that follow; otherwise the word counts the repeats of the
//            one byte that follows
//   attrs    "W" the Window attribute, "_" HellWin, "0" the attribute of the cell before
//            (WinHead before the first cell), any other byte stands as it is
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/allgtyps.h"
#include "shared/str.h"

namespace lx {

inline constexpr int kMaxPictureCells = 80 * 25;

struct PictureImage {
  int width = 0, height = 0;
  Byte boxKind = 0;
  Str80 title;
  std::vector<ScreenCharTyp> cells;  // row by row, attributes resolved
};

// A picture as its author writes it: one character and one attribute placeholder a cell.
struct PictureSource {
  int width = 0, height = 0;
  Byte boxKind = 0;
  std::string title;
  std::string chars;  // width x height bytes, row by row
  std::string attrs;  // the same count of attribute placeholders
};

// The run-length coding of a byte string.
std::vector<Byte> EncodeRuns(std::string_view bytes);
// A table holding `pictures` as pictures 1, 2, ... (an empty source leaves its slot 0).
std::vector<Byte> BuildPictureTable(std::span<const PictureSource> pictures);
// Decodes picture n of `table` with the current Colors; false when it is absent or its
// record does not fit the table (nothing is read outside the table).
bool DecodePicture(std::span<const Byte> table, int n, PictureImage& out);

// The toolkit's table (built from the registered pictures).
std::span<const Byte> PictureTable();
// Registers picture n (1 ... 255), replacing one registered before.
void RegisterPicture(int n, const PictureSource& source);
// Decodes picture n of the toolkit's table.
bool LoadPicture(int n, PictureImage& out);
// Copies the cells row by row to screen (x, y), cut to `maxWidth` x `maxHeight`.
void DrawPicture(const PictureImage& picture, int x, int y, int maxWidth, int maxHeight);

}  // namespace lx
