// The headless presentation: scripted key and mouse input on the machine's clock, and the
// screen as text, as cells and as a PBM picture. With the virtual clock a script runs in
// no real time: each scripted item is a host-wait event at its virtual moment.
//
//   HeadlessPresentation screen;                // becomes machine()'s presentation
//   screen.keys({KF10, KRet});                  // one key per step after the last item
//   screen.pause(Micros(500000));
//   screen.mouse(10, 5, 1);                     // left button down at column 10, row 5
//   ... run the program ...
//   EXPECT_EQ(screen.row(0), "Datei  Senden");  // UTF-8, trailing blanks cut
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/host_input.h"
#include "platform/pc/presentation.h"

namespace lx::headless {

using pc::Micros;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0;
};

class HeadlessPresentation final : public pc::Presentation {
 public:
  // Takes the machine's presentation slot; `step` is the script's default spacing.
  explicit HeadlessPresentation(Micros step = Micros(10000));
  ~HeadlessPresentation() override;
  HeadlessPresentation(const HeadlessPresentation&) = delete;
  HeadlessPresentation& operator=(const HeadlessPresentation&) = delete;

  void present(const pc::Machine& m) override;
  void tone(uint32_t hz) override;

  // Script: every item lands `step` after the previous one (the first `step` from now).
  void key(const HostKey& k);
  void key(uint16_t keyCode, uint8_t shiftFlags = 0);
  void keys(std::initializer_list<uint16_t> keyCodes);
  // CP437 text typed key by key (letters on their German key positions).
  void type(std::string_view cp437);
  void mouse(int16_t x, int16_t y, uint8_t buttons = 0);
  void pause(Micros d) { cursor_ += d; }
  Micros scriptEnd() const { return cursor_; }
  // Lets the machine run (ticks, scripted input) until every scripted item has happened.
  void runScript();

  // The key word and host key the script uses for a CP437 character.
  static HostKey keyForChar(uint8_t ch);

  // Snapshots of the live machine.
  Cell cell(int x, int y) const;
  std::string rowCp437(int y) const;                       // 80 raw bytes
  std::string row(int y) const;                            // UTF-8, trailing blanks cut
  std::string screenText() const;                          // 25 rows, '\n' after each
  bool writePbm(const std::filesystem::path& file) const;  // the graphics framebuffer

  uint64_t presentCount() const { return presents_; }
  const std::vector<uint32_t>& toneEvents() const { return tones_; }

 private:
  Micros nextSlot();
  Micros step_;
  Micros cursor_;
  std::vector<int> scheduled_;
  uint64_t presents_ = 0;
  std::vector<uint32_t> tones_;
};

}  // namespace lx::headless
