/*
 * Turns a key or character with VT modifier bits into a HostKey: scan code, extended flag, BIOS
 * shift bits and 16-bit key word. The data sits in two constant tables, one with a row per
 * NamedKey and one with a row per CP437 byte. codepointKey and controlByteKey split terminal input
 * into control keys, which go to namedKey, and characters, which go to charKey. charKey adds the
 * Shift that the layout needs and hands Alt and Ctrl combinations to altChar and ctrlChar. Nothing
 * is kept between calls, so their order does not matter.
 */
#include "platform/terminal/key_map.h"

#include <array>

#include "shared/cp437.h"

namespace lx::term {

namespace {

// BIOS shift-byte bits of the modifiers.
constexpr uint8_t kSbShift = 0x02, kSbCtrl = 0x04, kSbAlt = 0x08;

// The two encodings place Alt and Ctrl differently: Ctrl is 4 in both, but Alt is 2 on the VT side
// and 8 in the BIOS byte. Shift+Ctrl, 1 | 4 = 5, becomes 0x02 | 0x04 = 0x06. Other modifier bits
// are dropped.
uint8_t shiftBits(uint8_t mods) {
  return static_cast<uint8_t>(((mods & kShift) ? kSbShift : 0) | ((mods & kCtrl) ? kSbCtrl : 0) |
                              ((mods & kAlt) ? kSbAlt : 0));
}

// One key with its word for each modifier state. The high byte of a word is often the scan code
// but need not be: Ctrl+Up keeps scan 0x48 while its word is 0x8D00, so both are stored.
struct NamedRow {
  uint8_t scan;
  bool extended;
  uint16_t plain, shift, ctrl, alt;  // 0: the PC has no code
};

// In the order of NamedKey.
constexpr std::array<NamedRow, 44> kNamed = {{
    {0x48, true, 0x4800, 0x4800, 0x8D00, 0x9800},   // Up
    {0x50, true, 0x5000, 0x5000, 0x9100, 0xA000},   // Down
    {0x4D, true, 0x4D00, 0x4D00, 0x7400, 0x9D00},   // Right
    {0x4B, true, 0x4B00, 0x4B00, 0x7300, 0x9B00},   // Left
    {0x47, true, 0x4700, 0x4700, 0x7700, 0x9700},   // Home
    {0x4F, true, 0x4F00, 0x4F00, 0x7500, 0x9F00},   // End
    {0x52, true, 0x5200, 0x5200, 0x9200, 0xA200},   // Insert
    {0x53, true, 0x5300, 0x5300, 0x9300, 0xA300},   // Delete
    {0x49, true, 0x4900, 0x4900, 0x8400, 0x9900},   // PageUp
    {0x51, true, 0x5100, 0x5100, 0x7600, 0xA100},   // PageDown
    {0x4C, false, 0x4C00, 0x4C00, 0x8F00, 0},       // Begin (keypad 5)
    {0x3B, false, 0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C, false, 0x3C00, 0x5500, 0x5F00, 0x6900}, {0x3D, false, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E, false, 0x3E00, 0x5700, 0x6100, 0x6B00}, {0x3F, false, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x40, false, 0x4000, 0x5900, 0x6300, 0x6D00}, {0x41, false, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x42, false, 0x4200, 0x5B00, 0x6500, 0x6F00}, {0x43, false, 0x4300, 0x5C00, 0x6600, 0x7000},
    {0x44, false, 0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x57, false, 0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x58, false, 0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
    {0x0F, false, 0x0F09, 0x0F00, 0x9400, 0xA500},  // Tab
    {0x1C, false, 0x1C0D, 0x1C0D, 0x1C0A, 0x1CF0},  // Enter
    {0x1C, true, 0xE00D, 0xE00D, 0xE00A, 0xA600},   // KpEnter
    {0x01, false, 0x011B, 0x011B, 0x011B, 0x01F0},  // Escape
    {0x0E, false, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // Backspace
    {0x52, false, 0x5230, 0x5230, 0x9200, 0},       // Kp0
    {0x4F, false, 0x4F31, 0x4F31, 0x7500, 0},      {0x50, false, 0x5032, 0x5032, 0x9100, 0},
    {0x51, false, 0x5133, 0x5133, 0x7600, 0},      {0x4B, false, 0x4B34, 0x4B34, 0x7300, 0},
    {0x4C, false, 0x4C35, 0x4C35, 0x8F00, 0},      {0x4D, false, 0x4D36, 0x4D36, 0x7400, 0},
    {0x47, false, 0x4737, 0x4737, 0x7700, 0},      {0x48, false, 0x4838, 0x4838, 0x8D00, 0},
    {0x49, false, 0x4939, 0x4939, 0x8400, 0},       // Kp9
    {0x53, false, 0x532C, 0x532C, 0x9300, 0},       // KpDecimal (German keypad: comma)
    {0x35, true, 0xE02F, 0xE02F, 0x9500, 0xA400},   // KpDivide
    {0x37, false, 0x372A, 0x372A, 0x9600, 0x3700},  // KpMultiply
    {0x4A, false, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},  // KpMinus
    {0x4E, false, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},  // KpPlus
}};

// German layout: scan code of the key that types a CP437 byte, and whether it is typed
// with Shift or with AltGr.
struct CharRow {
  // 0 marks a byte that no key of the layout types; altChar relies on that to refuse it.
  uint8_t scan = 0;
  bool shift = false;
  bool altGr = false;
};

// Indexed by letter - 'a'. Y (index 24) is 0x2C and Z is 0x15, the German positions, used for
// plain, shifted and Ctrl letters.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x2C, 0x15};
// Alt+letter follows the US key positions (Y and Z as on the US layout).
constexpr uint8_t kAltLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Runs at compile time. The table starts with scan 0 in all 256 rows and is indexed by CP437 byte,
// not by Unicode, so characters outside ASCII appear as numbers.
constexpr std::array<CharRow, 256> makeCharTable() {
  std::array<CharRow, 256> t{};
  for (int i = 0; i < 26; ++i) {
    t[static_cast<size_t>('a' + i)] = {kLetterScan[i], false, false};
    t[static_cast<size_t>('A' + i)] = {kLetterScan[i], true, false};
  }
  // A row given by its scan code alone keeps shift and altGr false, which means the key is typed
  // plain.
  t['1'] = {0x02};
  t['2'] = {0x03};
  t['3'] = {0x04};
  t['4'] = {0x05};
  t['5'] = {0x06};
  t['6'] = {0x07};
  t['7'] = {0x08};
  t['8'] = {0x09};
  t['9'] = {0x0A};
  t['0'] = {0x0B};
  t['!'] = {0x02, true};
  t['"'] = {0x03, true};
  t[0x15] = {0x04, true};  // section sign
  t['$'] = {0x05, true};
  t['%'] = {0x06, true};
  t['&'] = {0x07, true};
  t['/'] = {0x08, true};
  t['('] = {0x09, true};
  t[')'] = {0x0A, true};
  t['='] = {0x0B, true};
  t['?'] = {0x0C, true};
  t['`'] = {0x0D, true};
  t[0xE1] = {0x0C};  // sharp s
  t['^'] = {0x29};
  t[0xF8] = {0x29, true};  // degree sign
  // One key can fill three rows: 0x1B types + alone, * with Shift and ~ with AltGr.
  t['+'] = {0x1B};
  t['*'] = {0x1B, true};
  t['~'] = {0x1B, false, true};
  t['#'] = {0x2B};
  t['\''] = {0x2B, true};
  t[0x81] = {0x1A};
  t[0x9A] = {0x1A, true};  // u umlaut
  t[0x94] = {0x27};
  t[0x99] = {0x27, true};  // o umlaut
  t[0x84] = {0x28};
  t[0x8E] = {0x28, true};  // a umlaut
  t['<'] = {0x56};
  t['>'] = {0x56, true};
  t['|'] = {0x56, false, true};
  t[','] = {0x33};
  t[';'] = {0x33, true};
  t['.'] = {0x34};
  t[':'] = {0x34, true};
  t['-'] = {0x35};
  t['_'] = {0x35, true};
  t[' '] = {0x39};
  t['@'] = {0x10, false, true};
  t['{'] = {0x08, false, true};
  t['['] = {0x09, false, true};
  t[']'] = {0x0A, false, true};
  t['}'] = {0x0B, false, true};
  t['\\'] = {0x0C, false, true};
  t[0xFD] = {0x03, false, true};
  t[0xE6] = {0x32, false, true};  // superscript 2, micro
  return t;
}

constexpr std::array<CharRow, 256> kChars = makeCharTable();

// Expects VT modifier bits; the conversion to BIOS bits happens here, so callers must not convert
// them first.
HostKey makeKey(uint8_t scan, bool extended, uint8_t mods, uint16_t word) {
  return HostKey{scan, extended, shiftBits(mods), word};
}

// Setting bit 5 folds capitals onto small letters, 'A' 0x41 to 0x61. The neighbours stay outside
// the range: '@' becomes 0x60 and '[' becomes 0x7B. Bytes from 0x80 up keep their top bit and fail
// too.
bool isLetter(uint8_t c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

// Alt words carry no character, so the low byte is 00h except for the space. Letters, digits,
// sharp s and space have their own rules and are tested before the general table row.
std::optional<HostKey> altChar(uint8_t c, uint8_t mods) {
  if (isLetter(c)) {
    // Y and Z come from the US table here: Alt+Y gives scan 0x15 and word 0x1500, while a plain y
    // gives 0x2C79.
    uint8_t scan = kAltLetterScan[(c | 0x20) - 'a'];
    return makeKey(scan, false, mods, static_cast<uint16_t>(scan << 8));
  }
  // The digit row has words of its own instead of its scan codes: '1' gives 0x77 + 1 = 0x78, so
  // 0x7800, and '9' gives 0x8000. '0' and sharp s continue the series.
  if (c >= '1' && c <= '9') return makeKey(kChars[c].scan, false, mods, (0x77 + c - '0') << 8);
  if (c == '0') return makeKey(0x0B, false, mods, 0x8100);
  if (c == 0xE1) return makeKey(0x0C, false, mods, 0x8200);  // sharp s: Alt_QM
  if (c == ' ') return makeKey(0x39, false, mods, 0x3920);
  const CharRow& row = kChars[c];
  // Characters typed with AltGr have no Alt combination, and neither have bytes without a key.
  // Others use their scan code: '+' gives 0x1B00.
  if (row.scan == 0 || row.altGr) return std::nullopt;
  return makeKey(row.scan, false, mods, static_cast<uint16_t>(row.scan << 8));
}

// The low byte is the control code, the high byte the German scan code.
std::optional<HostKey> ctrlChar(uint8_t c, uint8_t mods) {
  if (isLetter(c)) {
    uint8_t scan = kLetterScan[(c | 0x20) - 'a'];
    // For 'c' this is 0x63 - 0x60 = 3 with scan 0x2E, so the word is 0x2E03. Capitals give the
    // same word.
    return makeKey(scan, false, mods, static_cast<uint16_t>(scan << 8 | ((c | 0x20) - 0x60)));
  }
  // The paired cases name one key by different characters, so both give the same word: '[' and
  // 0x81 share 0x1A, ']' and '+' share 0x1B. '@' is reported as the 2 key, scan 0x03, not as its
  // AltGr key 0x10. Characters not listed have no Ctrl code.
  switch (c) {
    case ' ':
      return makeKey(0x39, false, mods, 0x3920);
    case '2':
    case '@':
      return makeKey(0x03, false, mods, 0x0300);
    case '6':
    case '^':
      return makeKey(0x07, false, mods, 0x071E);
    case '-':
    case '_':
      return makeKey(0x35, false, mods, 0x351F);
    case 0xE1:
    case '?':
      return makeKey(0x0C, false, mods, 0x0C1F);
    case '[':
    case 0x81:
      return makeKey(0x1A, false, mods, 0x1A1B);
    case ']':
    case '+':
      return makeKey(0x1B, false, mods, 0x1B1D);
    case '\\':
    case '#':
      return makeKey(0x2B, false, mods, 0x2B1C);
    default:
      return std::nullopt;
  }
}

}  // namespace

// The key indexes the table directly, so a new NamedKey needs its row at the same place.
std::optional<HostKey> namedKey(NamedKey key, uint8_t mods) {
  const NamedRow& row = kNamed[static_cast<size_t>(key)];
  // One modifier picks the word, Alt before Ctrl before Shift, while the shift bits still report
  // them all: Shift+Ctrl+F1 has word 0x5E00 and bits 0x06.
  uint16_t word = (mods & kAlt)     ? row.alt
                  : (mods & kCtrl)  ? row.ctrl
                  : (mods & kShift) ? row.shift
                                    : row.plain;
  if (word == 0) return std::nullopt;
  return makeKey(row.scan, row.extended, mods, word);
}

// Ties the character to its key: '!' without modifiers gives scan 0x02, word 0x0221 and the Shift
// bit set. A byte without a row keeps scan 0 and its own value, so 0x80 gives word 0x0080.
std::optional<HostKey> charKey(uint8_t c, uint8_t mods) {
  // A small letter reported together with Shift becomes the capital, so that the word holds 'A'
  // and not 'a'. This covers ASCII letters only.
  if ((mods & kShift) && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 0x20);
  const CharRow& row = kChars[c];
  // Adds the Shift that the character itself needs. AltGr sets no bit: '@' goes out as 0x1040 with
  // no shift bits of its own.
  uint8_t held = static_cast<uint8_t>(mods | (row.shift ? kShift : 0));
  // With Alt and Ctrl both held, Alt decides the word.
  if (mods & kAlt) return altChar(c, held);
  if (mods & kCtrl) return ctrlChar(c, held);
  return makeKey(row.scan, false, held, static_cast<uint16_t>(row.scan << 8 | c));
}

// Codes that are keys in their own right are taken out first, so that they get the words of the
// named keys with all their modifiers.
std::optional<HostKey> codepointKey(char32_t cp, uint8_t mods) {
  switch (cp) {
    case 9:
      return namedKey(NamedKey::Tab, mods);
    case 13:
      return namedKey(NamedKey::Enter, mods);
    case 27:
      return namedKey(NamedKey::Escape, mods);
    case 8:
    case 127:
      return namedKey(NamedKey::Backspace, mods);
    default:
      break;
  }
  // The remaining control codes are refused whatever the conversion returns, and so is a result of
  // zero or less.
  int c = cp437FromUnicode(cp);
  if (cp < 0x20 || cp == 0x7F || c <= 0) return std::nullopt;
  return charKey(static_cast<uint8_t>(c), mods);
}

// The byte already implies Ctrl, which is added to the modifiers before the lookup. Bytes shared
// with a key of their own go to that key: 0x09 is Tab, not Ctrl+I, and 0x08 is Backspace, not
// Ctrl+H.
std::optional<HostKey> controlByteKey(uint8_t b, uint8_t mods) {
  switch (b) {
    case 0x08:
    case 0x7F:
      return namedKey(NamedKey::Backspace, mods);
    case 0x09:
      return namedKey(NamedKey::Tab, mods);
    case 0x0A:
      // Line feed is read as Ctrl+Enter, word 0x1C0A, which keeps it apart from the carriage
      // return of plain Enter.
      return namedKey(NamedKey::Enter, mods | kCtrl);
    case 0x0D:
      return namedKey(NamedKey::Enter, mods);
    case 0x1B:
      return namedKey(NamedKey::Escape, mods);
    case 0x00:
      return charKey('2', mods | kCtrl);
    case 0x1C:
      return charKey('\\', mods | kCtrl);
    case 0x1D:
      return charKey(']', mods | kCtrl);
    case 0x1E:
      return charKey('^', mods | kCtrl);
    case 0x1F:
      return charKey('-', mods | kCtrl);
    default:
      break;
  }
  // Bytes 1 to 26 stand for Ctrl+A to Ctrl+Z: 0x03 becomes 'c' and then word 0x2E03. The switch
  // above must come first, since it claims some of this range.
  if (b >= 0x01 && b <= 0x1A) return charKey(static_cast<uint8_t>('a' + b - 1), mods | kCtrl);
  return std::nullopt;
}

}  // namespace lx::term
