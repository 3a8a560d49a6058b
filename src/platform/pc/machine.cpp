/*
 * Holds the state of an emulated PC and routes port reads and writes to its parts. A reset
 * replaces each part with a fresh one, then fills the BIOS data area, installs the default
 * interrupt handlers and sets the video mode through interrupt 10h, so the handlers must be in
 * place first. After that the BIOS data area is the shared record: the mode, page and cursor
 * queries read it, and the handlers and some port writes update it. The timer and time-of-day
 * handlers share its tick counter and midnight flag.
 */
#include "platform/pc/machine.h"

#include "platform/pc/presentation.h"
#include "platform/pc/video_bios.h"

namespace lx::pc {

namespace {

// Default 08h: counts the BIOS ticks (wrapping at midnight), calls 1Ch, sends EOI.
void timerInterrupt(Machine& m) {
  // The new count is stored before 1Ch is called, so a hooked handler already sees the current
  // tick. The end-of-interrupt follows once that handler has returned.
  uint32_t ticks = m.bios.u32(bda::kTickCount) + 1;
  if (ticks >= kTicksPerDay) {
    ticks = 0;
    m.bios.set8(bda::kMidnight, 1);
  }
  m.bios.set32(bda::kTickCount, ticks);
  Regs r;
  m.interrupt(0x1C, r);
  m.out(0x20, 0x20);
}

// 1Ah functions 00h (read) and 01h (set) of the tick counter.
void timeOfDayInterrupt(BiosDataArea& b, Regs& r) {
  // The count is split over CX:DX, so 00123456h gives CX 0012h and DX 3456h. Reading also clears
  // the midnight flag, so only the first read after midnight reports it and the caller must add
  // the day itself.
  if (r.ah() == 0x00) {
    uint32_t t = b.u32(bda::kTickCount);
    r.cx = static_cast<uint16_t>(t >> 16);
    r.dx = static_cast<uint16_t>(t);
    r.setAl(b.u8(bda::kMidnight));
    b.set8(bda::kMidnight, 0);
  } else if (r.ah() == 0x01) {
    // The remainder keeps a set value below one day, the range that the timer handler maintains.
    b.set32(bda::kTickCount, (static_cast<uint32_t>(r.cx) << 16 | r.dx) % kTicksPerDay);
    b.set8(bda::kMidnight, 0);
  }
}

}  // namespace

Machine::Machine() {
  reset(std::make_unique<RealClock>());
}

// The instance is built on first use, and its constructor already performs a full reset with a
// real clock.
Machine& machine() {
  static Machine instance;
  return instance;
}

// The clock and configuration are stored first because resetBios() reads both. The presentation is
// detached, so a caller has to set it again after a reset.
void Machine::reset(std::unique_ptr<Clock> clock, const MachineConfig& config) {
  clock_ = std::move(clock);
  config_ = config;
  bios = BiosDataArea{};
  video.clearText();
  video.clearGraphics();
  video.mapMask = 0x0F;
  video.readMap = 0;
  ints = InterruptTable{};
  keyboard = KeyboardController{};
  mouse = MouseDriver{};
  speaker = Speaker{};
  dos = DosFlags{};
  eoiCount = 0;
  picMask = 0;
  port61_ = 0;
  blink = true;
  presentation_ = nullptr;
  resetBios();
  host.attach(this);
}

void Machine::resetBios() {
  // An MDA is forced into mode 7 whatever mode is configured, because the video BIOS refuses the
  // colour modes for that adapter.
  bool mono = config_.adapter == Adapter::Mda || config_.videoMode == 7;
  // Equipment: floppy present, 80x87 absent, video bits 11 (mono) or 10 (80x25 colour).
  bios.set16(bda::kEquipment, static_cast<uint16_t>(0x0001 | (mono ? 0x0030 : 0x0020)));
  bios.set16(bda::kKbdStart, bda::kKbdBuffer);
  bios.set16(bda::kKbdEnd, bda::kKbdBufferEnd);
  kbdbuf::flush(bios);
  bios.set8(bda::kKbdStatus, config_.enhancedKeyboard ? bda::kEnhancedKeyboard : 0);
  bios.set32(bda::kTickCount, clock_->startTicks() % kTicksPerDay);
  // The handlers keep a pointer to this machine, which stays valid because Machine cannot be
  // copied.
  ints.set(0x08, makeVector([this](Regs&) { timerInterrupt(*this); }));
  ints.set(0x11, makeVector([this](Regs& r) { r.ax = bios.u16(bda::kEquipment); }));
  ints.set(0x1A, makeVector([this](Regs& r) { timeOfDayInterrupt(bios, r); }));
  installVideoBios(*this);
  installKeyboardBios(*this);
  if (config_.mouse) installMouseDriver(*this);
  Regs r;
  // The mode fits in AL, which leaves AH at 0, the set-mode function. This call needs the handler
  // from installVideoBios().
  r.ax = mono ? 0x0007 : config_.videoMode;
  interrupt(0x10, r);
}

bool Machine::textMode() const {
  return layout().text;
}

const ModeLayout& Machine::layout() const {
  const ModeLayout* l = modeLayout(videoMode());
  // A mode byte without a table entry falls back to mode 3, so callers get a valid layout.
  return l ? *l : *modeLayout(3);
}

std::span<uint8_t, kTextBytes> Machine::textScreen() {
  if (videoMode() == 7) return video.mono().first<kTextBytes>();
  // The mask limits the offset to multiples of 4096 up to 7000h. Even the last page then ends at
  // 28672 + 4000 = 32672, inside the 32768 bytes of colour memory.
  uint16_t off = bios.u16(bda::kPageOffset) & 0x7000;
  return std::span<uint8_t, kTextBytes>(video.colour().data() + off, kTextBytes);
}

std::span<const uint8_t, kTextBytes> Machine::textScreen() const {
  if (videoMode() == 7) return video.mono().first<kTextBytes>();
  uint16_t off = bios.u16(bda::kPageOffset) & 0x7000;
  return std::span<const uint8_t, kTextBytes>(video.colour().data() + off, kTextBytes);
}

void Machine::present() {
  if (presentation_) presentation_->present(*this);
}

uint8_t Machine::in(uint16_t port) {
  switch (port) {
    case 0x60:
      return keyboard.port60;
    case 0x61:
      return port61_;
    case 0x21:
      return picMask;
    case 0x3B5:
    case 0x3D5:
      return crtcRegister(video.crtcIndex);
    case 0x3C5:
      return video.seqIndex == 2 ? video.mapMask : 0;
    case 0x3CF:
      return video.gcIndex == 4 ? video.readMap : 0;
    case 0x3BA:
    case 0x3DA:
      // Bits 0 and 3 flip together on each read, so a loop waiting for either level sees it within
      // two reads.
      statusToggle_ ^= 0x09;  // retrace bits toggle so that retrace waits end
      return statusToggle_;
    default:
      return 0xFF;
  }
}

// The CRT controller registers that programs read: cursor shape (0Ah/0Bh), cursor address
// (0Eh/0Fh) and the light pen latch (10h/11h), which reads high only while the monochrome
// adapter shows Hercules graphics.
uint8_t Machine::crtcRegister(uint8_t index) const {
  // Row 12, column 40 gives 12 * 80 + 40 = 1000 = 03E8h, so register 0Eh reads 03h and 0Fh reads
  // E8h.
  uint16_t cursor = static_cast<uint16_t>(cursorRow() * kTextColumns + cursorColumn());
  bool graphics = videoMode() == kModeHercules;
  switch (index) {
    case 0x0A:
      return static_cast<uint8_t>(cursorShape() >> 8);
    case 0x0B:
      return static_cast<uint8_t>(cursorShape());
    case 0x0E:
      return static_cast<uint8_t>(cursor >> 8);
    case 0x0F:
      return static_cast<uint8_t>(cursor);
    case 0x10:
      return graphics ? 0x0F : 0x00;
    case 0x11:
      return graphics ? 0xFF : 0x00;
    default:
      return 0x00;
  }
}

void Machine::out(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x20:
      if (value == 0x20) ++eoiCount;
      break;
    case 0x21:
      picMask = value;
      break;
    case 0x42:
      speaker.writeDivisor(value);
      break;
    case 0x43:
      // The top two bits select the timer channel; only control words for channel 2 (binary 10)
      // reach the speaker.
      if ((value & 0xC0) == 0x80) speaker.writeControl(value);
      break;
    case 0x61:
      port61_ = value;
      // The presentation hears only of real changes; when the gate closes, currentHz() is 0, which
      // means off.
      if (speaker.setGate(value, clock_->now()) && presentation_)
        presentation_->tone(speaker.currentHz());
      break;
    case 0x3B8:  // monochrome mode control: bit 5 blink
    case 0x3D8:  // CGA mode control: bit 5 blink
      // The blink setting and the BIOS copy of the mode register change together, as they do in
      // video function 10h.
      blink = (value & 0x20) != 0;
      bios.set8(bda::kModeControl, value);
      break;
    case 0x3C4:
      video.seqIndex = value;
      break;
    case 0x3C5:
      if (video.seqIndex == 2) video.mapMask = value & 0x0F;
      break;
    case 0x3CE:
      video.gcIndex = value;
      break;
    case 0x3CF:
      if (video.gcIndex == 4) video.readMap = value & 3;
      break;
    case 0x3B4:
    case 0x3D4:
      video.crtcIndex = value;
      break;
    default:
      break;
  }
}

}  // namespace lx::pc
