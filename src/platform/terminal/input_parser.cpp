/*
 * Decodes terminal input one byte at a time. feed sends each byte to the handler of the current
 * state; ground starts sequences, csi and ss3 collect parameters through paramByte, and the
 * dispatch methods turn a finished sequence into keys, mouse events or replies. The collected
 * parameters, meta_ and the start time live in the parser, so a sequence may be split over several
 * feed calls. Callers must also call expire once deadline() has passed, since a lone Esc key is
 * only recognised by the silence after it.
 */
#include "platform/terminal/input_parser.h"

#include <algorithm>

#include "platform/terminal/key_map.h"

namespace lx::term {

namespace {

struct LetterKey {
  uint8_t final;
  NamedKey key;
};

// Final bytes of CSI 1;<mods>X and SS3 [<mods>]X naming a key.
constexpr LetterKey kCsiLetters[] = {
    {'A', NamedKey::Up},   {'B', NamedKey::Down}, {'C', NamedKey::Right}, {'D', NamedKey::Left},
    {'H', NamedKey::Home}, {'F', NamedKey::End},  {'E', NamedKey::Begin}, {'P', NamedKey::F1},
    {'Q', NamedKey::F2},   {'R', NamedKey::F3},   {'S', NamedKey::F4},    {'Z', NamedKey::Tab},
};
// SS3 adds the keypad of application keypad mode.
constexpr LetterKey kSs3Letters[] = {
    {'M', NamedKey::KpEnter},   {'j', NamedKey::KpMultiply}, {'k', NamedKey::KpPlus},
    {'l', NamedKey::KpDecimal}, {'m', NamedKey::KpMinus},    {'n', NamedKey::KpDecimal},
    {'o', NamedKey::KpDivide},  {'p', NamedKey::Kp0},        {'q', NamedKey::Kp1},
    {'r', NamedKey::Kp2},       {'s', NamedKey::Kp3},        {'t', NamedKey::Kp4},
    {'u', NamedKey::Kp5},       {'v', NamedKey::Kp6},        {'w', NamedKey::Kp7},
    {'x', NamedKey::Kp8},       {'y', NamedKey::Kp9},        {'I', NamedKey::Tab},
};
// rxvt: CSI a..d are Shift+arrows, SS3 a..d Ctrl+arrows.
constexpr NamedKey kRxvtArrows[] = {NamedKey::Up, NamedKey::Down, NamedKey::Right, NamedKey::Left};

struct TildeKey {
  uint16_t code;
  NamedKey key;
  uint8_t mods = 0;  // modifiers implied by the code (rxvt and Linux console Shift+F3..F10)
};

constexpr TildeKey kTildeKeys[] = {
    {1, NamedKey::Home},         {2, NamedKey::Insert},      {3, NamedKey::Delete},
    {4, NamedKey::End},          {5, NamedKey::PageUp},      {6, NamedKey::PageDown},
    {7, NamedKey::Home},         {8, NamedKey::End},         {11, NamedKey::F1},
    {12, NamedKey::F2},          {13, NamedKey::F3},         {14, NamedKey::F4},
    {15, NamedKey::F5},          {17, NamedKey::F6},         {18, NamedKey::F7},
    {19, NamedKey::F8},          {20, NamedKey::F9},         {21, NamedKey::F10},
    {23, NamedKey::F11},         {24, NamedKey::F12},        {25, NamedKey::F3, kShift},
    {26, NamedKey::F4, kShift},  {28, NamedKey::F5, kShift}, {29, NamedKey::F6, kShift},
    {31, NamedKey::F7, kShift},  {32, NamedKey::F8, kShift}, {33, NamedKey::F9, kShift},
    {34, NamedKey::F10, kShift},
};

// Functional key numbers of the kitty keyboard protocol.
constexpr uint32_t kKittyKp0 = 57399;
// Indexed by code - kKittyKp0, so the order is that of the protocol's numbers and no entry may be
// left out. KP_EQUAL sits at 57415 - 57399 = 16 merely to hold its place.
constexpr NamedKey kKittyKeypad[] = {
    NamedKey::Kp0,
    NamedKey::Kp1,
    NamedKey::Kp2,
    NamedKey::Kp3,
    NamedKey::Kp4,
    NamedKey::Kp5,
    NamedKey::Kp6,
    NamedKey::Kp7,
    NamedKey::Kp8,
    NamedKey::Kp9,
    NamedKey::KpDecimal,
    NamedKey::KpDivide,
    NamedKey::KpMultiply,
    NamedKey::KpMinus,
    NamedKey::KpPlus,
    NamedKey::KpEnter,
    NamedKey::Enter /* KP_EQUAL: no PC key, see below */,
    NamedKey::KpDecimal,
    NamedKey::Left,
    NamedKey::Right,
    NamedKey::Up,
    NamedKey::Down,
    NamedKey::PageUp,
    NamedKey::PageDown,
    NamedKey::Home,
    NamedKey::End,
    NamedKey::Insert,
    NamedKey::Delete,
    NamedKey::Begin,
};
constexpr uint32_t kKittyKpEqual = 57415;

// Turns the terminal's 1-based position into a 0-based one: 1 gives 0, 0 stays 0 instead of
// wrapping, and large values stop at the int16_t maximum.
int16_t clampCoordinate(uint32_t oneBased) {
  return static_cast<int16_t>(std::min<uint32_t>(oneBased == 0 ? 0 : oneBased - 1, 32767));
}

}  // namespace

void InputParser::feed(std::span<const uint8_t> bytes, Micros now, std::vector<InputEvent>& out) {
  // Runs before the new bytes are read, so that a '[' arriving long after an ESC is text and not
  // the start of a CSI sequence.
  expire(now, out);
  now_ = now;
  for (uint8_t b : bytes) {
    switch (state_) {
      case State::Ground:
        ground(b, out);
        break;
      case State::Escape:
        escape(b, out);
        break;
      case State::Csi:
        csi(b, out);
        break;
      case State::Ss3:
        ss3(b, out);
        break;
      case State::Utf8:
        utf8(b, out);
        break;
      case State::LinuxFn:
        state_ = State::Ground;
        // ESC [ [ A to E are F1 to F5 on the Linux console. The arithmetic needs F1 to F5 to be
        // consecutive in NamedKey.
        if (b >= 'A' && b <= 'E') {
          emit(namedKey(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (b - 'A')),
                        meta_ ? kAlt : 0),
               out);
        } else {
          ground(b, out);
        }
        break;
      case State::X10Mouse:
        // The three bytes after CSI M are raw data, so they are taken whatever their value, even
        // ESC.
        pending_[pendingSize_++] = b;
        if (pendingSize_ == 3) {
          state_ = State::Ground;
          x10Mouse(out);
        }
        break;
    }
    // Alt lasts exactly as long as the sequence it belongs to. In the other states it must
    // survive, for example until the last byte of an Alt+é.
    if (state_ == State::Ground) meta_ = false;
  }
}

std::optional<Micros> InputParser::deadline() const {
  if (state_ == State::Ground) return std::nullopt;
  // Counted from the start of the sequence, not from its latest byte, so a slow trickle of bytes
  // does not extend it.
  return started_ + escTimeout_;
}

// Escape state yields one Esc key, or two after ESC ESC. A bare ESC O is a key as well; any other
// unfinished sequence is dropped without an event.
void InputParser::expire(Micros now, std::vector<InputEvent>& out) {
  if (state_ == State::Ground || now < started_ + escTimeout_) return;
  if (state_ == State::Escape) {
    emit(namedKey(NamedKey::Escape, 0), out);
    if (doubleEsc_) emit(namedKey(NamedKey::Escape, 0), out);
  } else if (state_ == State::Ss3 && paramCount_ == 0) {
    // Alt+Shift+O sends the same two bytes that introduce SS3; only the timeout tells them apart.
    emit(charKey('O', kAlt | kShift), out);
  }
  state_ = State::Ground;
  meta_ = false;
}

// Clears what the previous sequence collected. The zeroed values matter: paramByte adds digits to
// what is there, and an omitted parameter must read as 0. started_ stays, so the timeout still
// runs from the ESC.
void InputParser::startSequence(State s) {
  state_ = s;
  private_ = 0;
  intermediate_ = 0;
  length_ = 0;
  overflow_ = false;
  paramCount_ = 0;
  subCount_.fill(0);
  for (auto& p : params_) p.fill(0);
}

// An empty optional means the input has no key, and nothing is reported.
void InputParser::emit(std::optional<HostKey> key, std::vector<InputEvent>& out) {
  if (key) out.emplace_back(*key);
}

void InputParser::ground(uint8_t b, std::vector<InputEvent>& out) {
  if (b == 0x1B) {
    startSequence(State::Escape);
    started_ = now_;
    doubleEsc_ = false;
    meta_ = false;
    return;
  }
  if (b < 0x20 || b == 0x7F) {
    emit(controlByteKey(b, meta_ ? kAlt : 0), out);
  } else if (b < 0x80) {
    emit(charKey(b, meta_ ? kAlt : 0), out);
  } else if (b >= 0xC2 && b <= 0xF4) {
    pending_[0] = b;
    pendingSize_ = 1;
    // The lead byte fixes the length: C2h to DFh two bytes, E0h to EFh three, F0h to F4h four.
    pendingNeed_ = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    state_ = State::Utf8;
    started_ = now_;
  }
  // Other bytes (stray continuation bytes, C1) are skipped.
}

void InputParser::escape(uint8_t b, std::vector<InputEvent>& out) {
  if (b == 0x1B) {
    // ESC ESC: Alt with a sequence that follows, or two Esc keys.
    if (doubleEsc_) emit(namedKey(NamedKey::Escape, 0), out);
    // A third ESC releases one Esc key and leaves a pair pending, so three ESC bytes and then
    // silence still give three keys.
    doubleEsc_ = true;
    return;
  }
  bool alt = doubleEsc_;
  if (b == '[' || b == 'O') {
    startSequence(b == '[' ? State::Csi : State::Ss3);
    meta_ = alt;
    return;
  }
  // The state is set before ground() runs, because a UTF-8 lead byte makes ground() move on to
  // Utf8.
  state_ = State::Ground;
  if (alt) {
    // ESC ESC x: an Esc key, then Alt+x.
    emit(namedKey(NamedKey::Escape, 0), out);
  }
  meta_ = true;
  ground(b, out);
}

// Stores "1;5:3" as params_[0][0] = 1, params_[1][0] = 5 and params_[1][1] = 3. The first byte of
// any kind opens parameter 0, so paramCount_ == 0 means that none was sent, which dispatchCsi
// relies on.
void InputParser::paramByte(uint8_t b) {
  if (paramCount_ == 0) {
    paramCount_ = 1;
    subCount_[0] = 1;
  }
  size_t i = paramCount_ - 1;
  if (b == ';') {
    if (paramCount_ == kMaxParams) {
      // Too many parameters spoil the sequence instead of ending it: the remaining bytes are still
      // consumed and do not turn up as typed text.
      overflow_ = true;
      return;
    }
    subCount_[paramCount_++] = 1;
  } else if (b == ':') {
    if (subCount_[i] == kMaxSub) {
      overflow_ = true;
      return;
    }
    ++subCount_[i];
  } else {
    uint32_t& v = params_[i][subCount_[i] - 1];
    // The cap keeps the sum within 32 bits: 16777215 * 10 + 9 is 167772159.
    v = std::min<uint32_t>(v * 10 + static_cast<uint32_t>(b - '0'), kMaxValue);
  }
}

void InputParser::csi(uint8_t b, std::vector<InputEvent>& out) {
  if (++length_ > kMaxSequence) overflow_ = true;
  if (b >= 0x40 && b <= 0x7E) {
    // Ground comes before the dispatch, since dispatchCsi may replace it with LinuxFn or X10Mouse.
    state_ = State::Ground;
    if (!overflow_) dispatchCsi(b, out);
    return;
  }
  if (b >= 0x30 && b <= 0x3F) {
    // The markers < = > ? count only as the first byte; length_ is already 1 then. Later in the
    // sequence they spoil it.
    if (b >= 0x3C && length_ == 1)
      private_ = b;
    else if (b <= 0x3B)
      paramByte(b);
    else
      overflow_ = true;
    return;
  }
  if (b >= 0x20 && b <= 0x2F) {
    if (intermediate_ != 0) overflow_ = true;
    intermediate_ = b;
    return;
  }
  // A control byte or a non-ASCII byte breaks the sequence off; the byte counts on its own.
  state_ = State::Ground;
  meta_ = false;
  ground(b, out);
}

// Reads the byte after ESC O, with optional digits before it as modifiers: ESC O 5 A is Ctrl+Up. A
// byte that cannot end the sequence breaks it off and is read afresh.
void InputParser::ss3(uint8_t b, std::vector<InputEvent>& out) {
  if (++length_ > kMaxSequence) overflow_ = true;
  if (b >= '0' && b <= '9') {
    paramByte(b);
    return;
  }
  state_ = State::Ground;
  if (b < 0x40 || b > 0x7E) {
    meta_ = false;
    ground(b, out);
    return;
  }
  if (overflow_) return;
  uint8_t mods = static_cast<uint8_t>(modifiers(0) | (meta_ ? kAlt : 0));
  if (b >= 'a' && b <= 'd') {
    emit(namedKey(kRxvtArrows[b - 'a'], mods | kCtrl), out);
    return;
  }
  if (b == 'X') {
    emit(charKey('=', mods), out);
    return;
  }
  // The keypad letters are tried first; the letters shared with CSI follow in dispatchKey.
  for (const LetterKey& k : kSs3Letters)
    if (k.final == b) return emit(namedKey(k.key, mods), out);
  dispatchKey(b, mods, out);
}

void InputParser::utf8(uint8_t b, std::vector<InputEvent>& out) {
  // A byte that does not continue the character drops the unfinished one but is itself read
  // normally, so an ESC here still starts a sequence.
  if ((b & 0xC0) != 0x80) {
    state_ = State::Ground;
    meta_ = false;
    ground(b, out);
    return;
  }
  pending_[pendingSize_++] = b;
  if (pendingSize_ < pendingNeed_) return;
  state_ = State::Ground;
  // C3h A9h: C3h & 1Fh = 3, then 3 << 6 | 29h = E9h.
  char32_t cp = pending_[0] & (pendingNeed_ == 2 ? 0x1F : pendingNeed_ == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < pendingNeed_; ++k) cp = (cp << 6) | (pending_[k] & 0x3F);
  emit(codepointKey(cp, meta_ ? kAlt : 0), out);
}

// The fallback covers only a parameter that was not sent; one left empty, as in "CSI ;5A", reads
// as 0.
uint32_t InputParser::param(size_t i, uint32_t fallback) const {
  return i < paramCount_ ? params_[i][0] : fallback;
}

uint32_t InputParser::sub(size_t i, size_t k) const {
  return i < paramCount_ && k < subCount_[i] ? params_[i][k] : 0;
}

// The parameter is 1 plus the modifier bits, so 0 and 1 mean none, 5 gives 4 (Ctrl) and 33 gives
// 32 (Meta).
uint8_t InputParser::modifiers(size_t i) const {
  uint32_t v = param(i);
  if (v <= 1) return 0;
  uint32_t bits = v - 1;
  // Bit 32 is Meta in the kitty protocol; treated as Alt. Super, Hyper, locks are ignored.
  return static_cast<uint8_t>((bits & (kShift | kAlt | kCtrl)) | ((bits & 32) ? kAlt : 0));
}

void InputParser::dispatchCsi(uint8_t final, std::vector<InputEvent>& out) {
  if (intermediate_ != 0) return;
  if (private_ == '<') {
    if (final == 'M' || final == 'm') sgrMouse(final == 'm', out);
    return;
  }
  if (private_ == '?') {
    if (final == 'u') out.emplace_back(TerminalReply{TerminalReply::Kind::KeyboardFlags, param(0)});
    if (final == 'c') {
      uint32_t bits = 0;
      // The test keeps the shift in range: in "?62;4c" the 62 is passed over and the 4 sets bit 4.
      for (size_t i = 0; i < paramCount_; ++i)
        if (params_[i][0] < 32) bits |= 1u << params_[i][0];
      out.emplace_back(TerminalReply{TerminalReply::Kind::DeviceAttributes, bits});
    }
    return;
  }
  if (private_ != 0) return;
  // '[' is itself a valid final byte, so the Linux console's function keys end up here with one
  // letter still to come.
  if (paramCount_ == 0 && final == '[') {
    state_ = State::LinuxFn;
    return;
  }
  if (paramCount_ == 0 && final == 'M') {
    state_ = State::X10Mouse;
    pendingSize_ = 0;
    return;
  }
  if (final == 'u') return dispatchCsiU(out);
  if (final == '~') return dispatchTilde(0, out);
  // rxvt: the final byte carries Ctrl (^), Shift ($) or both (@).
  if (final == '^') return dispatchTilde(kCtrl, out);
  if (final == '$') return dispatchTilde(kShift, out);
  if (final == '@') return dispatchTilde(kCtrl | kShift, out);
  if (final >= 'a' && final <= 'd' && paramCount_ == 0) {
    emit(namedKey(kRxvtArrows[final - 'a'], kShift | (meta_ ? kAlt : 0)), out);
    return;
  }
  // CSI 1;<mods>X. Any other first parameter (a cursor position report) is no key.
  if (param(0) > 1) return;
  // CSI 1;5A is Ctrl+Up. A plain CSI A has no parameters, which read as 0 and so mean no
  // modifiers.
  dispatchKey(final, static_cast<uint8_t>(modifiers(1) | (meta_ ? kAlt : 0)), out);
}

void InputParser::dispatchKey(uint8_t final, uint8_t mods, std::vector<InputEvent>& out) {
  for (const LetterKey& k : kCsiLetters) {
    if (k.final != final) continue;
    // CSI Z is the back-tab, which a PC keyboard sends as Shift+Tab.
    if (final == 'Z') mods |= kShift;
    return emit(namedKey(k.key, mods), out);
  }
}

// Modifiers from the second parameter, the final byte, an extra ESC and the table entry are
// combined: CSI 3;5~ is Ctrl+Delete and CSI 25~ is Shift+F3. A code not in the table yields
// nothing.
void InputParser::dispatchTilde(uint8_t finalMods, std::vector<InputEvent>& out) {
  uint32_t code = param(0);
  uint8_t mods = static_cast<uint8_t>(modifiers(1) | finalMods | (meta_ ? kAlt : 0));
  if (code == 27) {
    // modifyOtherKeys: CSI 27;<mods>;<code point>~
    emit(codepointKey(param(2), mods), out);
    return;
  }
  for (const TildeKey& k : kTildeKeys)
    if (k.code == code) return emit(namedKey(k.key, mods | k.mods), out);
}

void InputParser::dispatchCsiU(std::vector<InputEvent>& out) {
  uint32_t code = param(0);
  uint8_t mods = static_cast<uint8_t>(modifiers(1) | (meta_ ? kAlt : 0));
  // The event type follows the modifiers after a colon, as in "97;1:3u". When it is absent, sub()
  // gives 0 and the key counts as pressed.
  if (sub(1, 1) == 3) return;  // key release
  if (code >= kKittyKp0 && code < kKittyKp0 + std::size(kKittyKeypad)) {
    // Must precede the table lookup, whose entry for this code is only a placeholder.
    if (code == kKittyKpEqual) return emit(charKey('=', mods), out);
    return emit(namedKey(kKittyKeypad[code - kKittyKp0], mods), out);
  }
  // The keypad codes lie within this private-use range, so they have to be handled above.
  if (code >= 57344 && code <= 63743) return;  // other functional keys, modifier keys
  emit(codepointKey(code, mods), out);
}

void InputParser::sgrMouse(bool release, std::vector<InputEvent>& out) {
  if (paramCount_ < 3) return;
  mouseEvent(param(0), param(1), param(2), release, out);
}

void InputParser::x10Mouse(std::vector<InputEvent>& out) {
  // X10 adds 32 to each value to keep it printable: bytes 32, 33, 33 are the left button at the
  // top left cell.
  auto value = [&](size_t i) { return pending_[i] < 32 ? 0u : pending_[i] - 32u; };
  mouseEvent(value(0), value(1), value(2), false, out);
}

// Reports carry one button at a time, so buttons_ accumulates what is held: a left press gives 1,
// a right press on top gives 3, and releasing the left leaves 2. Wheel events pass the held
// buttons along without changing them.
void InputParser::mouseEvent(uint32_t code, uint32_t x, uint32_t y, bool release,
                             std::vector<InputEvent>& out) {
  HostMouse m;
  m.x = clampCoordinate(x);
  m.y = clampCoordinate(y);
  uint32_t low = code & 3;
  if (code & 64) {
    if (low > 1) return;  // horizontal wheel
    m.wheel = low == 0 ? -1 : 1;
    m.buttons = buttons_;
    out.emplace_back(m);
    return;
  }
  constexpr uint8_t kBit[] = {1, 4, 2, 0};  // left, middle, right, none
  uint8_t bit = kBit[low];
  if (low == 3)
    buttons_ = 0;  // X10 release, or motion with nothing held
  else if (release)
    buttons_ = static_cast<uint8_t>(buttons_ & ~bit);
  else
    buttons_ |= bit;
  m.buttons = buttons_;
  out.emplace_back(m);
}

}  // namespace lx::term
