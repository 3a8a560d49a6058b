// The PC keyboard as a table: which scan code, shift bits and BIOS key word a key with
// modifiers produces. Characters follow the German layout (Y and Z swapped against the US
// layout, umlauts, sharp s); Alt+letter words follow the Alt_ scan codes of the shared
// vocabulary. Words of the separate cursor block are given as the keyboard reader
// delivers them to the programs (low byte 00h).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc/host_input.h"

namespace lx::term {

// Modifier bits as VT/xterm sequences encode them (parameter value - 1).
enum Modifier : uint8_t { kShift = 1, kAlt = 2, kCtrl = 4 };

enum class NamedKey : uint8_t {
  Up,
  Down,
  Right,
  Left,
  Home,
  End,
  Insert,
  Delete,
  PageUp,
  PageDown,
  Begin,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Tab,
  Enter,
  KpEnter,
  Escape,
  Backspace,
  Kp0,
  Kp1,
  Kp2,
  Kp3,
  Kp4,
  Kp5,
  Kp6,
  Kp7,
  Kp8,
  Kp9,
  KpDecimal,
  KpDivide,
  KpMultiply,
  KpMinus,
  KpPlus,
};

// The key for a named key with modifiers; nothing where the PC has no code for it.
std::optional<HostKey> namedKey(NamedKey key, uint8_t mods);
// The key that types CP437 character `cp437` with modifiers; nothing where none does.
std::optional<HostKey> charKey(uint8_t cp437, uint8_t mods);
// A key given by its Unicode code point (as kitty and modifyOtherKeys report it).
std::optional<HostKey> codepointKey(char32_t cp, uint8_t mods);
// A C0 control byte or DEL as a legacy terminal sends it (Ctrl+letter, Tab, Enter, ...).
std::optional<HostKey> controlByteKey(uint8_t byte, uint8_t mods);

}  // namespace lx::term
