/*
 * Converts texts between the ANSI code page and CP437 and changes their case, one byte for one
 * byte, so lengths never change. The conversions look each byte up in tables built at compile time
 * by way of Unicode; a byte without a counterpart becomes '?' and cannot be converted back.
 */
#include "platform/windows/ansi.h"

namespace lx::win {

namespace {

constexpr std::array<uint8_t, 256> makeAnsiToOem() {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    char32_t cp = ansiToUnicode(static_cast<uint8_t>(b));
    // ansiToUnicode() gives 0 for undefined bytes as well as for byte 0. Testing b tells them
    // apart: 81h becomes '?', while 0 stays 0.
    int oem = cp == 0 && b != 0 ? -1 : cp437FromUnicode(cp);
    t[static_cast<size_t>(b)] = static_cast<uint8_t>(oem < 0 ? '?' : oem);
  }
  return t;
}

constexpr std::array<uint8_t, 256> makeOemToAnsi() {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    // Bytes below 80h bypass the glyph table, so control codes such as 0Ah keep their value.
    int ansi = b < 0x80 ? b : ansiFromUnicode(kCp437Glyph[static_cast<size_t>(b)]);
    t[static_cast<size_t>(b)] = static_cast<uint8_t>(ansi < 0 ? '?' : ansi);
  }
  return t;
}

constexpr auto kAnsiToOem = makeAnsiToOem();
constexpr auto kOemToAnsi = makeOemToAnsi();

std::string mapBytes(std::string_view s, const std::array<uint8_t, 256>& table) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(table[static_cast<uint8_t>(c)]);
  return out;
}

// Latin-1 letters: C0h..DEh upper, E0h..FEh lower, without the signs D7h and F7h.
bool isUpperLetter(uint8_t b) {
  // Upper and lower case lie 20h apart: DCh pairs with FCh. DFh and FFh have no partner at that
  // distance and belong to neither range.
  return (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7);
}
bool isLowerLetter(uint8_t b) {
  return (b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7);
}

}  // namespace

std::string ansiToCp437(std::string_view ansi) {
  return mapBytes(ansi, kAnsiToOem);
}

std::string cp437ToAnsi(std::string_view cp437) {
  return mapBytes(cp437, kOemToAnsi);
}

std::string ansiUpper(std::string_view ansi) {
  std::string out(ansi);
  for (char& c : out)
    if (isLowerLetter(static_cast<uint8_t>(c))) c = static_cast<char>(static_cast<uint8_t>(c) - 0x20);
  return out;
}

std::string ansiLower(std::string_view ansi) {
  std::string out(ansi);
  for (char& c : out)
    if (isUpperLetter(static_cast<uint8_t>(c))) c = static_cast<char>(static_cast<uint8_t>(c) + 0x20);
  return out;
}

bool sameAnsiText(std::string_view a, std::string_view b) {
  return ansiUpper(a) == ansiUpper(b);
}

}  // namespace lx::win
