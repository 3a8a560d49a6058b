/*
 * Connects the emulated machine to a terminal, in both directions. present() copies the machine's
 * screen, renders it as text or graphics into out_ and writes the result to the device. Input
 * comes through host callbacks: onInput() feeds the bytes to the parser, and deliver() passes keys
 * and mouse events to the machine and uses terminal replies to switch on kitty keys and sixel.
 * onWake() handles resize and resume by setting forceRepaint_, which the next present() consumes.
 */
#include "platform/terminal/terminal_presentation.h"

#include <cstring>

#include "platform/pc/framebuffer.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/mouse_driver.h"

namespace lx::term {

namespace {

// The text pointer of the mouse driver: the cell's attribute inverted.
constexpr uint8_t kPointerXor = 0x77;

// The high byte is the first scan line and the low byte the last. 0x0607 spans 7 - 6 = 1 and is an
// underline; 0x0007 spans 7 and is a block.
CursorStyle cursorStyleOf(uint16_t shape) {
  int start = (shape >> 8) & 0x1F;
  int end = shape & 0x1F;
  return end - start >= 3 ? CursorStyle::Block : CursorStyle::Underline;
}

}  // namespace

// Returns null when the device cannot be opened.
std::unique_ptr<TerminalPresentation> TerminalPresentation::start(const TerminalOptions& options) {
  std::unique_ptr<TerminalDevice> device = TerminalDevice::open(options);
  if (!device) return nullptr;
  return std::unique_ptr<TerminalPresentation>(
      new TerminalPresentation(std::move(device), options));
}

TerminalPresentation::TerminalPresentation(std::unique_ptr<TerminalDevice> device,
                                           const TerminalOptions& options)
    : device_(std::move(device)),
      options_(options),
      parser_(options.escTimeout),
      text_(RenderSettings{options.depth, options.asciiOnly}) {
  // The renderer needs the size before the first frame, and deliver() uses the origin it yields
  // for the mouse.
  TerminalSize size = device_->size();
  text_.setTerminalSize(size.columns, size.rows);
  pc::Machine& m = pc::machine();
  inputId_ = m.host.addFd(device_->inputFd(), [this] { onInput(); });
  wakeId_ = m.host.addFd(device_->wakeFd(), [this] { onWake(); });
  m.setPresentation(this);
  // The kitty keyboard query comes before the device attributes, which every terminal
  // answers: a kitty answer, if any, arrives first.
  device_->write(options_.kitty ? "\x1b[?u\x1b[c" : "\x1b[c");
}

// The callbacks hold this object's address, so they must be gone before its members are. The
// machine's presentation is cleared only if it is still this one.
TerminalPresentation::~TerminalPresentation() {
  pc::Machine& m = pc::machine();
  m.host.removeFd(inputId_);
  m.host.removeFd(wakeId_);
  if (expiryId_ != 0) m.host.cancel(expiryId_);
  if (m.presentation() == this) m.setPresentation(nullptr);
}

void TerminalPresentation::present(const pc::Machine& m) {
  if (m.textMode())
    presentText(m);
  else
    presentGraphics(m);
}

void TerminalPresentation::presentText(const pc::Machine& m) {
  // The graphics have overwritten what the text renderer believes is on the screen, so its record
  // is dropped and the frame drawn in full.
  if (inGraphics_) {
    inGraphics_ = false;
    forceRepaint_ = true;
    text_.invalidate();
  }
  // A copy, so that the mouse pointer can be drawn in without changing the machine's screen.
  std::array<uint8_t, pc::kTextBytes> cells;
  std::span<const uint8_t, pc::kTextBytes> screen = m.textScreen();
  std::memcpy(cells.data(), screen.data(), cells.size());
  // Each cell is a character byte followed by its attribute, hence the + 1. Grey on black, 0x07,
  // becomes 0x70 under the pointer.
  if (m.mouse.visible()) {
    int x = m.mouse.column(), y = m.mouse.row();
    if (x >= 0 && x < pc::kTextColumns && y >= 0 && y < pc::kTextRows)
      cells[static_cast<size_t>((y * pc::kTextColumns + x) * 2 + 1)] ^= kPointerXor;
  }
  bool visible = m.cursorVisible();
  // Packs the cursor state into one number for the comparison below: position in the low 16 bits,
  // then visibility, blink and style in bits 16 to 18.
  int cursor = (m.cursorRow() * pc::kTextColumns + m.cursorColumn()) | (visible ? 1 << 16 : 0) |
               (m.blink ? 1 << 17 : 0) | (static_cast<int>(cursorStyleOf(m.cursorShape())) << 18);
  // An unchanged screen costs no output; a pending repaint overrides this.
  if (!forceRepaint_ && cursor == shownCursor_ && cells == shown_) return;
  forceRepaint_ = false;
  shown_ = cells;
  shownCursor_ = cursor;
  TextFrame frame{cells};
  frame.cursorX = m.cursorColumn();
  frame.cursorY = m.cursorRow();
  frame.cursorVisible = visible;
  frame.cursorStyle = cursorStyleOf(m.cursorShape());
  frame.blinkEnabled = m.blink;
  frame.monochrome = m.videoMode() == 7;
  out_.clear();
  text_.render(frame, out_);
  if (!out_.empty()) device_->write(out_);
}

void TerminalPresentation::presentGraphics(const pc::Machine& m) {
  if (!inGraphics_) {
    inGraphics_ = true;
    graphics_.invalidate();
  }
  if (forceRepaint_) graphics_.invalidate();
  forceRepaint_ = false;
  TerminalSize size = device_->size();
  // The pixel height starts at 0 and is filled in below, less one row: 400 pixels over 25 rows
  // become 384. With a single row it stays 0.
  GraphicsTarget target{
      size.columns,   size.rows,         size.pixelWidth, 0, sixel_ && options_.sixel,
      options_.depth, options_.asciiOnly};
  // Sixel output on the last row would scroll the screen.
  if (size.rows > 1) target.pixelHeight = size.pixelHeight * (size.rows - 1) / size.rows;
  out_.clear();
  graphics_.render(pc::captureFramebuffer(m), target, out_);
  if (!out_.empty()) device_->write(out_);
}

void TerminalPresentation::tone(uint32_t hz) {
  if (hz == 0) return;
  // A Beep is a burst of short tones: one bell for the burst.
  int64_t now = pc::machine().clock().now().count();
  // The time is updated only when a bell sounds, so a long run of tones still rings. After a bell
  // at 0, a tone at 100000 is dropped and one at 300000 rings.
  if (now - lastBell_ < 250000) return;
  lastBell_ = now;
  device_->write("\a");
}

void TerminalPresentation::onInput() {
  uint8_t buffer[4096];
  Micros now = pc::machine().clock().now();
  events_.clear();
  // Reads until nothing is left, with one time stamp for the whole batch. The parser keeps an
  // unfinished sequence, which is why the expiry is set afterwards.
  for (size_t n; (n = device_->read(buffer)) > 0;)
    parser_.feed(std::span<const uint8_t>(buffer, n), now, events_);
  deliver(events_);
  scheduleExpiry();
}

// Replaces the pending timer, since new input may have completed the sequence it was waiting for
// or moved the deadline.
void TerminalPresentation::scheduleExpiry() {
  pc::Machine& m = pc::machine();
  if (expiryId_ != 0) m.host.cancel(expiryId_);
  expiryId_ = 0;
  std::optional<Micros> due = parser_.deadline();
  if (!due) return;
  expiryId_ = m.host.schedule(*due, [this] {
    // The timer has fired, so its id is cleared and will not be cancelled later.
    expiryId_ = 0;
    std::vector<InputEvent> events;
    parser_.expire(pc::machine().clock().now(), events);
    deliver(events);
  });
}

void TerminalPresentation::deliver(const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) {
    if (const HostKey* key = std::get_if<HostKey>(&e)) {
      pc::pressKey(*key);
    } else if (const HostMouse* mouse = std::get_if<HostMouse>(&e)) {
      // The terminal counts from its own corner, the machine from the corner of the text area:
      // with an origin of 20, column 25 becomes 5.
      HostMouse cell = *mouse;
      cell.x = static_cast<int16_t>(cell.x - text_.originX());
      cell.y = static_cast<int16_t>(cell.y - text_.originY());
      pc::moveMouse(cell);
    } else if (const TerminalReply* reply = std::get_if<TerminalReply>(&e)) {
      // Any keyboard reply proves support, whatever its value; kitty_ limits the switch to the
      // first one.
      if (reply->kind == TerminalReply::Kind::KeyboardFlags && options_.kitty && !kitty_) {
        device_->enableKittyKeyboard();
        kitty_ = true;
      }
      // Bit 4 of the reply announces sixel; presentGraphics() still requires the option as well.
      if (reply->kind == TerminalReply::Kind::DeviceAttributes)
        sixel_ = (reply->value & (1u << 4)) != 0;
    }
  }
}

void TerminalPresentation::onWake() {
  TerminalDevice::Events e = device_->takeEvents();
  if (e.resized) {
    TerminalSize size = device_->size();
    text_.setTerminalSize(size.columns, size.rows);
    forceRepaint_ = true;
  }
  // After a resume the terminal's contents are unknown, so the text renderer's record is dropped
  // too.
  if (e.resumed) {
    text_.invalidate();
    forceRepaint_ = true;
  }
}

}  // namespace lx::term
