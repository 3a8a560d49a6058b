/*
 * Stands in for a real screen and keyboard: it plays scripted input into the emulated machine and
 * reads its screen back as text or as a bitmap. Keys and mouse events are scheduled on the
 * machine's host at evenly spaced times and take effect once that time is reached, for example
 * while runScript waits. Presents and tones are merely recorded.
 */
#include "platform/headless/headless.h"

#include <fstream>

#include "platform/pc/framebuffer.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/mouse_driver.h"
#include "shared/cp437.h"

namespace lx::headless {

namespace {

// Scan codes of the letters a..z on the German layout (Y and Z swapped against US).
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x2C, 0x15};
constexpr uint8_t kLeftShift = 0x02;

}  // namespace

// Registers itself with the machine, so the object must stay at its address while it is the
// current presentation.
HeadlessPresentation::HeadlessPresentation(Micros step)
    : step_(step), cursor_(pc::machine().clock().now()) {
  pc::machine().setPresentation(this);
}

HeadlessPresentation::~HeadlessPresentation() {
  // Cancels scripted input so that it does not reach the machine after the script's owner is gone.
  for (int id : scheduled_) pc::machine().host.cancel(id);
  // Another presentation may have taken over since; that one is left in place.
  if (pc::machine().presentation() == this) pc::machine().setPresentation(nullptr);
}

void HeadlessPresentation::present(const pc::Machine&) {
  ++presents_;
}

void HeadlessPresentation::tone(uint32_t hz) {
  tones_.push_back(hz);
}

// Gives events distinct, rising times for a positive step. With step 10 and the clock at 100, two
// calls give 110 and 120; if the clock has reached 500 by the next call, it gives 510, not a time
// in the past.
Micros HeadlessPresentation::nextSlot() {
  Micros now = pc::machine().clock().now();
  if (cursor_ < now) cursor_ = now;
  cursor_ += step_;
  return cursor_;
}

void HeadlessPresentation::key(const HostKey& k) {
  scheduled_.push_back(pc::machine().host.schedule(nextSlot(), [k] { pc::pressKey(k); }));
}

void HeadlessPresentation::key(uint16_t keyCode, uint8_t shiftFlags) {
  key(pc::hostKeyFor(keyCode, shiftFlags));
}

void HeadlessPresentation::keys(std::initializer_list<uint16_t> keyCodes) {
  for (uint16_t k : keyCodes) key(k);
}

void HeadlessPresentation::type(std::string_view cp437) {
  for (char c : cp437) key(keyForChar(static_cast<uint8_t>(c)));
}

void HeadlessPresentation::mouse(int16_t x, int16_t y, uint8_t buttons) {
  // Mouse events share the time slots of the keys, so both arrive in the order in which they were
  // scripted.
  HostMouse m{x, y, buttons, 0};
  scheduled_.push_back(pc::machine().host.schedule(nextSlot(), [m] { pc::moveMouse(m); }));
}

// The cursor is the time of the last scheduled event, so the wait covers the whole script.
void HeadlessPresentation::runScript() { pc::machine().host.waitUntil(cursor_); }

HostKey HeadlessPresentation::keyForChar(uint8_t ch) {
  auto make = [ch](uint8_t scan, uint8_t shift) {
    // The scan code goes in the high byte and the character in the low byte: 'a' becomes 0x1E61.
    return pc::hostKeyFor(static_cast<uint16_t>(scan << 8 | ch), shift);
  };
  if (ch >= 'a' && ch <= 'z') return make(kLetterScan[ch - 'a'], 0);
  if (ch >= 'A' && ch <= 'Z') return make(kLetterScan[ch - 'A'], kLeftShift);
  // The digit keys have consecutive scan codes from '1' at 2 to '9' at 10; '0' follows at 0x0B and
  // has its own case.
  if (ch >= '1' && ch <= '9') return make(static_cast<uint8_t>(ch - '1' + 2), 0);
  switch (ch) {
    case '0':
      return make(0x0B, 0);
    case ' ':
      return make(0x39, 0);
    case '\r':
      return make(0x1C, 0);
    case '\t':
      return make(0x0F, 0);
    case 0x1B:
      return make(0x01, 0);
    case 0x08:
      return make(0x0E, 0);
    default:
      return make(0, 0);  // typed as with Alt and the numeric pad
  }
}

Cell HeadlessPresentation::cell(int x, int y) const {
  if (x < 0 || y < 0 || x >= pc::kTextColumns || y >= pc::kTextRows) return {};
  auto s = pc::machine().textScreen();
  // A cell takes two bytes, the character and then its attribute, stored row by row.
  size_t off = static_cast<size_t>(y * pc::kTextColumns + x) * 2;
  return {s[off], s[off + 1]};
}

std::string HeadlessPresentation::rowCp437(int y) const {
  std::string out;
  for (int x = 0; x < pc::kTextColumns; ++x) out.push_back(static_cast<char>(cell(x, y).ch));
  return out;
}

std::string HeadlessPresentation::row(int y) const {
  std::string raw = rowCp437(y);
  // NUL cells become blanks before the end is trimmed, so an unwritten rest of a row disappears
  // too.
  for (char& c : raw)
    if (c == '\0') c = ' ';
  size_t end = raw.find_last_not_of(' ');
  return cp437ToUtf8(end == std::string::npos ? std::string() : raw.substr(0, end + 1));
}

std::string HeadlessPresentation::screenText() const {
  std::string out;
  for (int y = 0; y < pc::kTextRows; ++y) out += row(y) + '\n';
  return out;
}

bool HeadlessPresentation::writePbm(const std::filesystem::path& file) const {
  pc::Framebuffer fb = pc::captureFramebuffer(pc::machine());
  if (fb.width == 0) return false;
  std::ofstream out(file, std::ios::binary);
  out << "P4\n" << fb.width << ' ' << fb.height << '\n';
  // Rows are padded to whole bytes: 720 pixels take 90 bytes, 721 take 91.
  std::string row(static_cast<size_t>((fb.width + 7) / 8), '\0');
  for (int y = 0; y < fb.height; ++y) {
    std::fill(row.begin(), row.end(), '\0');
    // A set bit means black in PBM, so pixels of value 0 set one. The leftmost pixel is the
    // highest bit: x = 10 sets 0x20 in byte 1.
    for (int x = 0; x < fb.width; ++x)
      if (fb.at(x, y) == 0) row[static_cast<size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  return static_cast<bool>(out);
}

}  // namespace lx::headless
