/*
 * Gives the show player its screen, cursor, clock and input through the PC model, and its file
 * through a DOS handle. playShowFile builds the host and an opener and hands both to playShow. The
 * cursor must be saved before it is restored, since its shape and position rest in the host
 * between the two calls.
 */
#include "packing/pc_show.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/pc/machine.h"
#include "shared/streams.h"

namespace lx::show {
namespace {

using pc::machine;
using pc::Regs;

Regs call(uint8_t n, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  machine().interrupt(n, r);
  return r;
}

class DosShowSource : public ShowSource {
 public:
  explicit DosShowSource(uint16_t handle) : handle_(handle) {}
  ~DosShowSource() override { DateiSchliessen(handle_); }
  bool seek(uint32_t pos) override {
    uint32_t at = 0;
    return DateiZeigerSetzen(handle_, static_cast<int32_t>(pos), SeekOfsAnfang, at) == 0;
  }
  unsigned read(uint8_t* buf, unsigned n) override {
    uint16_t got = 0;
    if (DateiLesen(handle_, buf, static_cast<uint16_t>(std::min(n, 0xFFFFu)), got) != 0) return 0;
    return got;
  }

 private:
  uint16_t handle_;
};

constexpr uint16_t kHiddenCursor = 0x2000;

}  // namespace

PcShowHost::PcShowHost(std::function<uint32_t()> freeMemory) : freeMemory_(std::move(freeMemory)) {}

uint32_t PcShowHost::freeMemory() {
  return freeMemory_();
}

Screen PcShowHost::screen() {
  Screen s;
  const auto text = machine().textScreen();
  std::copy(text.begin(), text.end(), s.begin());
  return s;
}

void PcShowHost::putScreen(const Screen& cells) {
  // The mouse driver keeps the cell under its pointer and would put the old one back over the new
  // frame if the pointer stayed visible during the copy.
  const bool mouse = machine().mouse.installed;
  if (mouse) call(0x33, 0x0002);  // hide the pointer
  const auto text = machine().textScreen();
  std::copy(cells.begin(), cells.end(), text.begin());
  if (mouse) call(0x33, 0x0001);
  machine().present();
}

void PcShowHost::saveAndHideCursor() {
  // The BIOS wants the page in BH, so page 1 is passed as 0x0100; the shape returns in CX, the
  // position in DX.
  const Regs r = call(0x10, 0x0300, static_cast<uint16_t>(machine().activePage() << 8));
  cursorShape_ = r.cx;
  cursorPos_ = r.dx;
  call(0x10, 0x0100, 0, kHiddenCursor);
  clicked();  // forget presses from before the show
}

void PcShowHost::restoreCursor() {
  call(0x10, 0x0100, 0, cursorShape_);
  call(0x10, 0x0200, static_cast<uint16_t>(machine().activePage() << 8), 0, cursorPos_);
}

uint32_t PcShowHost::ticks() {
  return machine().bios.u32(pc::bda::kTickCount);
}

bool PcShowHost::keyPressed() {
  // Function 11h only looks, with the zero flag set when no key waits; a key left in the buffer
  // would be reported again by the next poll.
  if (call(0x16, 0x1100).flags & pc::kZeroFlag) return false;
  call(0x16, 0x1000);  // take the key
  return true;
}

bool PcShowHost::clicked() {
  if (!machine().mouse.installed) return false;
  bool any = false;
  // Function 5 returns the presses since its last call and resets the count. The |= does not
  // short-circuit, so both buttons are reset even when the first was pressed.
  for (uint16_t button : {0, 1}) any |= call(0x33, 0x0005, button).bx != 0;
  return any;
}

ShowInput PcShowHost::wait(uint32_t n) {
  const uint32_t start = ticks();
  for (;;) {
    machine().host.runDue();
    if (keyPressed()) return ShowInput::Key;
    if (clicked()) return ShowInput::Click;
    // Tested after the input, so a wait of 0 ticks still notices a key or click.
    if (ticks() - start >= n) return ShowInput::None;
    machine().host.wait();
  }
}

std::unique_ptr<ShowSource> openDosShow(std::string_view path) {
  uint16_t handle = 0;
  if (DateiOeffnen(path, ROFM, handle) != 0) return nullptr;
  // The source now owns the handle and closes it when destroyed.
  return std::make_unique<DosShowSource>(handle);
}

void playShowFile(std::string_view path, unsigned flags, std::function<uint32_t()> freeMemory) {
  PcShowHost host(std::move(freeMemory));
  const std::string name(path);
  playShow(
      host, [&] { return openDosShow(name); }, flags);
}

}  // namespace lx::show
