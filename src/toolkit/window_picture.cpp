/*
 * Packs cell pictures into one byte table with run-length coding and unpacks them again for
 * drawing. Registered sources stay in a map, and a registration rebuilds the whole table from it.
 * LoadPicture decodes one record into cells with the Colors in force at that moment, and
 * DrawPicture copies those cells to the screen. After a change of Colors a picture must therefore
 * be loaded again to show it.
 */
#include "toolkit/window_picture.h"

#include <algorithm>
#include <map>

#include "toolkit/colours.h"
#include "toolkit/screen.h"

namespace lx {

namespace {

constexpr std::string_view kTableMark = "LXPICTURES";
constexpr size_t kSlotsAt = 11;
constexpr size_t kHeaderSize = 15;
constexpr Word kLiteralBit = 0x2000;
// Repeat runs keep to this limit too: a repeat count of 2000h would set the literal bit and be
// read as literals.
constexpr size_t kMaxLiteral = 0x1FFF;

void put16(std::vector<Byte>& out, size_t at, size_t v) {
  out[at] = static_cast<Byte>(v & 0xFF);
  out[at + 1] = static_cast<Byte>((v >> 8) & 0xFF);
}

void append16(std::vector<Byte>& out, size_t v) {
  out.push_back(static_cast<Byte>(v & 0xFF));
  out.push_back(static_cast<Byte>((v >> 8) & 0xFF));
}

Word get16(std::span<const Byte> t, size_t at) {
  return static_cast<Word>(t[at] | t[at + 1] << 8);
}

// Decodes runs from `in` into at most `count` bytes.
std::vector<Byte> decodeRuns(std::span<const Byte> in, size_t count) {
  std::vector<Byte> out;
  size_t i = 0;
  while (out.size() < count && i + 2 <= in.size()) {
    Word w = get16(in, i);
    i += 2;
    if (w & kLiteralBit) {
      size_t n = std::min<size_t>(w & kMaxLiteral, in.size() - i);
      n = std::min(n, count - out.size());
      out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(i),
                 in.begin() + static_cast<std::ptrdiff_t>(i + n));
      // The full coded count is skipped even when the copy was cut; a position past the end just
      // ends the loop.
      i += w & kMaxLiteral;
    } else {
      if (i >= in.size()) break;
      out.insert(out.end(), std::min<size_t>(w, count - out.size()), in[i++]);
    }
  }
  return out;
}

// Since 57h, 5Fh and 30h ('W', '_', '0') are placeholders, these three values cannot be stored as
// plain attributes.
Byte resolveAttr(Byte placeholder, Byte previous) {
  switch (placeholder) {
    case 'W':
      return Colors.Window;
    case '_':
      return Colors.HellWin;
    case '0':
      return previous;
    default:
      return placeholder;
  }
}

std::map<int, PictureSource>& registry() {
  static std::map<int, PictureSource> pictures;
  return pictures;
}

std::vector<Byte>& table() {
  static std::vector<Byte> t = BuildPictureTable({});
  return t;
}

}  // namespace

// Three or more equal bytes become a repeat, which costs three bytes; shorter repeats stay among
// the literals. "AAAAB" gives 04 00 41 for the four A, then 01 20 42 for the single B.
std::vector<Byte> EncodeRuns(std::string_view bytes) {
  std::vector<Byte> out;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t run = 1;
    while (i + run < bytes.size() && bytes[i + run] == bytes[i] && run < kMaxLiteral) ++run;
    if (run >= 3) {
      append16(out, run);
      out.push_back(static_cast<Byte>(bytes[i]));
      i += run;
      continue;
    }
    size_t start = i;
    while (i < bytes.size() && i - start < kMaxLiteral) {
      // Stops where a repeat of three starts. This cannot happen on the first byte, as run was
      // below 3, so a literal run holds at least one byte and the outer loop advances.
      if (i + 2 < bytes.size() && bytes[i] == bytes[i + 1] && bytes[i] == bytes[i + 2]) break;
      ++i;
    }
    append16(out, kLiteralBit | (i - start));
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
               bytes.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return out;
}

std::vector<Byte> BuildPictureTable(std::span<const PictureSource> pictures) {
  // The table stores the slot count in a single byte, so sources after the 255th are left out.
  size_t slots = std::min<size_t>(pictures.size(), 255);
  std::vector<Byte> out(kSlotsAt + 2 * slots, 0);
  std::copy(kTableMark.begin(), kTableMark.end(), out.begin());
  out[10] = static_cast<Byte>(slots);
  for (size_t n = 0; n < slots; ++n) {
    const PictureSource& p = pictures[n];
    if (p.width <= 0 || p.height <= 0) continue;
    std::vector<Byte> chars = EncodeRuns(p.chars);
    std::vector<Byte> attrs = EncodeRuns(p.attrs);
    // Records follow the offset slots: with two slots, the first record starts at 11 + 4 = 15.
    size_t at = out.size();
    put16(out, kSlotsAt + 2 * n, at);
    out.resize(at + kHeaderSize, 0);
    put16(out, at + 0, chars.size() + attrs.size());
    put16(out, at + 2, static_cast<size_t>(p.width));
    put16(out, at + 4, static_cast<size_t>(p.height));
    put16(out, at + 10, chars.size());
    out[at + 14] = p.boxKind;
    Str80 title(p.title);
    out.push_back(static_cast<Byte>(title.size()));
    out.insert(out.end(), title.begin(), title.end());
    out.insert(out.end(), chars.begin(), chars.end());
    out.insert(out.end(), attrs.begin(), attrs.end());
  }
  return out;
}

bool DecodePicture(std::span<const Byte> t, int n, PictureImage& out) {
  if (n < 1 || t.size() < kSlotsAt || n > t[10]) return false;
  size_t slot = kSlotsAt + 2 * static_cast<size_t>(n - 1);
  if (slot + 2 > t.size()) return false;
  size_t at = get16(t, slot);
  if (at == 0 || at + kHeaderSize + 1 > t.size()) return false;
  int width = get16(t, at + 2), height = get16(t, at + 4);
  if (width <= 0 || height <= 0 || width > 80 || height > 25) return false;
  size_t titleLen = std::min<size_t>(t[at + kHeaderSize], 80);
  // Steps over the stored title length, not the one cut to 80, because the coded data starts
  // behind the whole title.
  size_t data = at + kHeaderSize + 1 + t[at + kHeaderSize];
  if (data > t.size()) return false;
  // Lengths that reach past the table are cut, not refused: cells left without a character stay
  // blank, and those without an attribute take the one before.
  size_t codedLen = std::min<size_t>(get16(t, at), t.size() - data);
  size_t charLen = std::min<size_t>(get16(t, at + 10), codedLen);
  size_t cells = static_cast<size_t>(width * height);
  std::vector<Byte> chars = decodeRuns(t.subspan(data, charLen), cells);
  std::vector<Byte> attrs = decodeRuns(t.subspan(data + charLen, codedLen - charLen), cells);
  out.width = width;
  out.height = height;
  out.boxKind = t[at + 14];
  out.title = std::string_view(reinterpret_cast<const char*>(&t[at + kHeaderSize + 1]), titleLen);
  out.cells.assign(cells, ScreenCharTyp{' ', Colors.Window});
  Byte previous = Colors.WinHead;
  for (size_t i = 0; i < cells; ++i) {
    if (i < chars.size()) out.cells[i].Zeichen = chars[i];
    previous = i < attrs.size() ? resolveAttr(attrs[i], previous) : previous;
    out.cells[i].Farbe = previous;
  }
  return true;
}

// The span points into the static vector, which RegisterPicture replaces; fetch it again after a
// registration.
std::span<const Byte> PictureTable() {
  return table();
}

// Numbers below the highest that were not registered get empty sources: registering only picture 2
// gives two slots, the first holding 0.
void RegisterPicture(int n, const PictureSource& source) {
  if (n < 1 || n > 255) return;
  registry()[n] = source;
  std::vector<PictureSource> list(static_cast<size_t>(registry().rbegin()->first));
  for (const auto& [k, p] : registry()) list[static_cast<size_t>(k - 1)] = p;
  table() = BuildPictureTable(list);
}

bool LoadPicture(int n, PictureImage& out) {
  return DecodePicture(PictureTable(), n, out);
}

void DrawPicture(const PictureImage& picture, int x, int y, int maxWidth, int maxHeight) {
  int w = std::min({picture.width, maxWidth, kScreenColumns - x});
  int h = std::min({picture.height, maxHeight, kScreenRows - y});
  if (x < 0 || y < 0 || w <= 0) return;
  // The row step stays picture.width although only w cells are written, so cutting the right side
  // does not shift the rows below.
  for (int row = 0; row < h; ++row)
    WriteCells(x, y + row, &picture.cells[static_cast<size_t>(row * picture.width)], w);
}

}  // namespace lx
