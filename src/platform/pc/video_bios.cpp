/*
 * Implements interrupt 10h on top of the BIOS data area and video memory. The handler dispatches
 * on AH, and its helpers take the mode, page size, columns and cursors from the BIOS area, so a
 * mode set must come before text output. Text functions reach memory through cell(), which returns
 * null for positions they must not touch. Calls that the adapter or mode does not support leave
 * the registers as they were, which is how programs detect missing features.
 */
#include "platform/pc/video_bios.h"

#include <algorithm>

#include "platform/pc/machine.h"
#include "platform/pc/presentation.h"

namespace lx::pc {

namespace {

constexpr uint16_t kColourCursor = 0x0607;
constexpr uint16_t kMonoCursor = 0x0B0C;

// Narrows the mode table to what an adapter can show: the EGA lacks the two 480-line modes, and
// Hercules graphics belong to the monochrome adapter alone.
bool adapterOffers(Adapter a, const ModeLayout& l) {
  switch (a) {
    case Adapter::Mda:
      return l.mode == 7 || l.mode == kModeHercules;
    case Adapter::Cga:
      return l.mode <= 6;
    case Adapter::Ega:
      return l.mode != 0x11 && l.mode != 0x12 && l.mode != kModeHercules;
    case Adapter::Vga:
      return l.mode != kModeHercules;
  }
  return false;
}

// The object is copied into the interrupt vector, so it holds nothing but the machine reference;
// lasting state belongs in the machine.
class VideoBios {
 public:
  explicit VideoBios(Machine& m) : m_(m) {}
  void operator()(Regs& r);

 private:
  void setMode(uint8_t mode);
  void setCursorPos(uint8_t page, uint8_t col, uint8_t row);
  uint8_t* cell(uint8_t page, int col, int row);
  void scroll(Regs& r, bool up);
  void writeCells(Regs& r, bool withAttr);
  void writeGraphicsChar(int col, int row, uint8_t ch, uint8_t colour);
  void teletype(uint8_t ch, uint8_t page);
  int charHeight() const;
  Machine& m_;
};

void VideoBios::operator()(Regs& r) {
  BiosDataArea& b = m_.bios;
  switch (r.ah()) {
    case 0x00:
      setMode(r.al());
      break;
    case 0x01:
      b.set16(bda::kCursorShape, r.cx);
      break;
    case 0x02:
      setCursorPos(r.bh(), r.dl(), r.dh());
      break;
    case 0x03:
      r.dx = b.u16(bda::kCursorPos + 2 * (r.bh() & 7));
      r.cx = b.u16(bda::kCursorShape);
      break;
    case 0x05:
      // Page switching works only in colour text modes. Page 2 of an 80-column mode starts at 2 *
      // 1000h = 2000h, which textScreen() then shows.
      if (m_.textMode() && m_.videoMode() != 7 && r.al() < 8) {
        b.set8(bda::kActivePage, r.al());
        b.set16(bda::kPageOffset, static_cast<uint16_t>(r.al() * b.u16(bda::kPageSize)));
      }
      break;
    case 0x06:
      scroll(r, true);
      break;
    case 0x07:
      scroll(r, false);
      break;
    case 0x08: {
      uint8_t page = r.bh() & 7;
      uint8_t* c =
          cell(page, b.u8(bda::kCursorPos + 2 * page), b.u8(bda::kCursorPos + 2 * page + 1));
      // The character goes to AL and the attribute to AH, so a grey A reads as 0741h. A cursor
      // outside the page leaves AX unchanged.
      if (c) r.ax = static_cast<uint16_t>(c[0] | c[1] << 8);
      break;
    }
    case 0x09:
      writeCells(r, true);
      break;
    case 0x0A:
      writeCells(r, false);
      break;
    case 0x0E:
      teletype(r.al(), m_.activePage());
      break;
    case 0x0F:
      r.setAl(b.u8(bda::kVideoMode));
      r.setAh(static_cast<uint8_t>(b.u16(bda::kColumns)));
      r.setBh(b.u8(bda::kActivePage));
      break;
    case 0x10:
      // The comparison relies on the order of the Adapter values: Ega and Vga pass, Mda and Cga do
      // not.
      if (r.al() == 0x03 && m_.config().adapter >= Adapter::Ega) {
        m_.blink = r.bl() != 0;
        uint8_t mc = b.u8(bda::kModeControl);
        b.set8(bda::kModeControl, static_cast<uint8_t>(m_.blink ? mc | 0x20 : mc & ~0x20));
      }
      break;
    case 0x11:
      if (r.al() == 0x30 && m_.config().adapter >= Adapter::Ega) {
        r.cx = static_cast<uint16_t>(charHeight());
        r.setDl(static_cast<uint8_t>(b.u8(bda::kRows)));
      }
      break;
    case 0x12:
      // BL changes from 10h to the memory size code, so a caller that still finds 10h knows there
      // is no EGA.
      if (r.bl() == 0x10 && m_.config().adapter >= Adapter::Ega) {
        r.setBh(m_.videoMode() == 7 ? 1 : 0);
        r.setBl(3);  // 256 KB
        r.cx = 0x0009;
      }
      break;
    case 0x1A:
      if (r.al() == 0x00 && m_.config().adapter == Adapter::Vga) {
        // AL returning 1Ah tells the caller that the function exists.
        r.setAl(0x1A);
        r.bx = m_.videoMode() == 7 ? 0x0007 : 0x0008;
      }
      break;
    default:
      break;
  }
}

void VideoBios::setMode(uint8_t requested) {
  const ModeLayout* l = modeLayout(requested);
  // A refused mode returns before anything is written, so the current mode stays intact.
  if (!l || !adapterOffers(m_.config().adapter, *l)) return;
  BiosDataArea& b = m_.bios;
  bool keep = requested & 0x80;
  // The mode is stored without the keep bit, and before charHeight() is used below, since that
  // method looks up the current mode.
  b.set8(bda::kVideoMode, l->mode);
  // Graphics modes count 8 pixels per column: 640 gives 80 columns and 720 gives 90.
  b.set16(bda::kColumns, l->text ? l->width : static_cast<uint16_t>(l->width / 8));
  b.set16(bda::kPageSize, l->text ? (l->width == 40 ? 0x0800 : 0x1000) : 0x8000);
  b.set16(bda::kPageOffset, 0);
  b.set8(bda::kActivePage, 0);
  for (int p = 0; p < 8; ++p) b.set16(static_cast<uint16_t>(bda::kCursorPos + 2 * p), 0);
  b.set16(bda::kCursorShape, l->mode == 7 ? kMonoCursor : kColourCursor);
  b.set16(bda::kCrtcPort, l->segment == kSegB000 ? 0x3B4 : 0x3D4);
  b.set8(bda::kModeControl, l->text ? 0x29 : 0x1E);
  // The stored value is the row count minus one: 480 / 16 - 1 = 29, and 350 / 14 - 1 = 24.
  b.set8(bda::kRows, static_cast<uint8_t>(l->text ? 24 : l->height / charHeight() - 1));
  m_.blink = true;
  m_.video.mapMask = 0x0F;
  m_.video.readMap = 0;
  // Bit 7 preserves only the memory contents; cursors, page and blink have been reset by now.
  if (keep) return;
  if (l->text) {
    m_.video.clearText();
  } else if (l->segment == kSegA000) {
    m_.video.clearGraphics();
  } else {
    auto mem = l->segment == kSegB000 ? m_.video.mono() : m_.video.colour();
    std::fill(mem.begin(), mem.end(), 0);
  }
}

// Depends on the mode now in the BIOS area: 8 lines for 200-line graphics, 16 for 480, and 14 for
// the 348 and 350-line modes.
int VideoBios::charHeight() const {
  const ModeLayout& l = m_.layout();
  if (l.text) return m_.videoMode() == 7 ? 14 : 16;
  if (l.height == 200) return 8;
  if (l.height == 480) return 16;
  return 14;
}

// The column takes the first byte of the page's pair and the row the second; function 03h reads
// both as one word.
void VideoBios::setCursorPos(uint8_t page, uint8_t col, uint8_t row) {
  m_.bios.set8(static_cast<uint16_t>(bda::kCursorPos + 2 * (page & 7)), col);
  m_.bios.set8(static_cast<uint16_t>(bda::kCursorPos + 2 * (page & 7) + 1), row);
}

// Returns the character byte of a cell, with its attribute right behind it, or null in graphics
// modes and outside the page. Row 2, column 5 on page 1 of an 80-column mode is at 1000h + (2 * 80
// + 5) * 2 = 114Ah. Mode 7 has one page and ignores the number.
uint8_t* VideoBios::cell(uint8_t page, int col, int row) {
  if (!m_.textMode() || col < 0 || row < 0 || row >= kTextRows) return nullptr;
  int cols = m_.bios.u16(bda::kColumns);
  if (col >= cols) return nullptr;
  if (m_.videoMode() == 7) return m_.video.mono().data() + (row * cols + col) * 2;
  size_t off =
      static_cast<size_t>((page & 7) * m_.bios.u16(bda::kPageSize)) + (row * cols + col) * 2;
  return off + 1 < m_.video.colour().size() ? m_.video.colour().data() + off : nullptr;
}

void VideoBios::scroll(Regs& r, bool up) {
  int top = r.ch(), left = r.cl();
  // Bottom and right are clipped because cell() returns null beyond the page and the copy loop
  // writes through its result.
  int bottom = std::min<int>(r.dh(), kTextRows - 1);
  int right = std::min<int>(r.dl(), m_.bios.u16(bda::kColumns) - 1);
  if (!m_.textMode() || top > bottom || left > right) return;
  int height = bottom - top + 1;
  // A count of 0, or one larger than the window, blanks the whole window.
  int lines = r.al() == 0 || r.al() > height ? height : r.al();
  uint8_t page = m_.activePage();
  for (int i = 0; i < height; ++i) {
    // Rows are handled in the direction of the scroll, so a source row is read before it is
    // overwritten. Scrolling rows 5-9 up by 2 copies 7, 8 and 9 to 5, 6 and 7, then blanks 8 and
    // 9.
    int dst = up ? top + i : bottom - i;
    int src = up ? dst + lines : dst - lines;
    bool blank = up ? src > bottom : src < top;
    for (int x = left; x <= right; ++x) {
      uint8_t* d = cell(page, x, dst);
      if (blank) {
        d[0] = ' ';
        d[1] = r.bh();
      } else {
        uint8_t* s = cell(page, x, src);
        d[0] = s[0];
        d[1] = s[1];
      }
    }
  }
}

// Repeats the character CX times from the page's cursor without moving it. Text stops at the end
// of the row instead of wrapping. In graphics modes BL is the colour for both functions.
void VideoBios::writeCells(Regs& r, bool withAttr) {
  uint8_t page = r.bh() & 7;
  int col = m_.bios.u8(bda::kCursorPos + 2 * page);
  int row = m_.bios.u8(bda::kCursorPos + 2 * page + 1);
  for (int i = 0; i < r.cx; ++i) {
    if (!m_.textMode()) {
      writeGraphicsChar(col + i, row, r.al(), r.bl());
      continue;
    }
    uint8_t* c = cell(page, col + i, row);
    if (!c) break;
    c[0] = r.al();
    if (withAttr) c[1] = r.bl();
  }
}

// Graphics text: the full block (DBh) fills its cell and a blank clears it; the machine has
// no font for other characters, which leave the cell as it is.
void VideoBios::writeGraphicsChar(int col, int row, uint8_t ch, uint8_t colour) {
  const ModeLayout& l = m_.layout();
  int h = charHeight();
  if (col < 0 || col * 8 >= l.width || (row + 1) * h > l.height) return;
  if (ch != 0xDB && ch != ' ' && ch != 0) return;
  uint8_t fill = ch == 0xDB ? 0xFF : 0x00;
  uint8_t mask = m_.video.mapMask;
  if (l.planes > 1) m_.video.mapMask = 0x0F;
  for (int y = row * h; y < (row + 1) * h; ++y) {
    // One byte covers 8 pixels, so the column is also the byte offset within the row.
    uint32_t off = l.rowOffset(static_cast<uint32_t>(y)) + static_cast<uint32_t>(col);
    if (l.planes > 1) {
      // Each colour bit drives one plane: colour 5 fills planes 0 and 2 and clears 1 and 3,
      // replacing what was there.
      for (int p = 0; p < 4; ++p) m_.video.plane(p)[off] = (colour >> p) & 1 ? fill : 0;
    } else {
      m_.video.write(l.segment, static_cast<uint16_t>(off), fill);
    }
  }
  m_.video.mapMask = mask;
}

void VideoBios::teletype(uint8_t ch, uint8_t page) {
  BiosDataArea& b = m_.bios;
  int col = b.u8(bda::kCursorPos + 2 * page);
  int row = b.u8(bda::kCursorPos + 2 * page + 1);
  int cols = b.u16(bda::kColumns);
  switch (ch) {
    case 0x07:
      if (m_.presentation()) {
        m_.presentation()->tone(896);
        m_.presentation()->tone(0);
      }
      // The bell leaves the cursor alone, so it skips the update at the end.
      return;
    case 0x08:
      if (col > 0) --col;
      break;
    case 0x0A:
      ++row;
      break;
    case 0x0D:
      col = 0;
      break;
    default:
      // Only the character byte is written; the cell keeps its attribute.
      if (uint8_t* c = cell(page, col, row)) c[0] = ch;
      if (++col >= cols) {
        col = 0;
        ++row;
      }
  }
  if (row >= kTextRows) {
    row = kTextRows - 1;
    // The attribute for the new blank line comes from the first cell of the last row, so it must
    // be read before the scroll. Without a text cell it defaults to 07h.
    uint8_t* last = cell(page, 0, row);
    Regs s;
    s.ax = 0x0601;
    s.bx = static_cast<uint16_t>((last ? last[1] : 0x07) << 8);
    s.cx = 0;
    s.dx = static_cast<uint16_t>((kTextRows - 1) << 8 | (cols - 1));
    // scroll() works on the active page, which is the page that function 0Eh passes in.
    scroll(s, true);
  }
  setCursorPos(page, static_cast<uint8_t>(col), static_cast<uint8_t>(row));
}

}  // namespace

void installVideoBios(Machine& m) {
  m.ints.set(0x10, makeVector(VideoBios(m)));
}

}  // namespace lx::pc
