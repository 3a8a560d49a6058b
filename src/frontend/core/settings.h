// The per-user settings: one 158-byte record (file format LXDOS.DAT), its defaults, the
// corrections applied on loading, the file's name, loading and saving, the hotkey table,
// the colour presets, and putting the colours into effect.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "frontend/api/byte_record.h"
#include "shared/allgtyps.h"

namespace lx::core {

struct Settings : api::ByteRecord<158> {
  static constexpr size_t kColours = 2;  // six bytes laid out as TExtColors
  static constexpr uint16_t kMaxEntriesLimit = 16000;

  uint8_t hotkeyIndex() const { return u8(0); }
  void setHotkeyIndex(uint8_t v) { setU8(0, v); }
  TExtColors colours() const;
  void setColours(const TExtColors& c);
  uint8_t memoryUse() const { return u8(8); }
  void setMemoryUse(uint8_t v) { setU8(8, v); }
  uint16_t maxEntries() const { return u16(60); }
  void setMaxEntries(uint16_t v) { setU16(60, v); }
  bool residentAfterStart() const { return u8(62) != 0; }
  void setResidentAfterStart(bool v) { setU8(62, v ? 1 : 0); }
  uint16_t scanInterval() const { return u16(64); }
  void setScanInterval(uint16_t v) { setU16(64, v); }
  uint16_t filterBits() const { return u16(66); }
  void setFilterBits(uint16_t v) { setU16(66, v); }
  uint8_t graphicsMode() const { return u8(68); }
  void setGraphicsMode(uint8_t v) { setU8(68, v); }
  uint16_t xResolution() const { return u16(69); }
  void setXResolution(uint16_t v) { setU16(69, v); }
  uint16_t yResolution() const { return u16(71); }
  void setYResolution(uint16_t v) { setU16(71, v); }
  uint8_t faxScale() const { return u8(73); }
  void setFaxScale(uint8_t v) { setU8(73, v); }
  uint32_t standardPhoneBook() const { return u32(74); }
  void setStandardPhoneBook(uint32_t v) { setU32(74, v); }
  uint8_t wrapLength() const { return u8(78); }
  void setWrapLength(uint8_t v) { setU8(78, v); }
  uint8_t printTimeout() const { return u8(79); }
  void setPrintTimeout(uint8_t v) { setU8(79, v); }

  // Clears the record and sets every default.
  void setDefaults();
  // Replaces out-of-range values of a loaded record.
  void correct();
};
static_assert(sizeof(Settings) == 158);

// Memory use values (offset 8).
inline constexpr uint8_t kMemoryOptimised = 0;
inline constexpr uint8_t kMemoryDisk = 1;
inline constexpr uint8_t kMemoryEms = 2;
inline constexpr uint8_t kMemoryXms = 3;

inline constexpr uint32_t kPersonalBookDefault = 0x01000001;

struct Hotkey {
  std::string_view label;  // CP437 with hotkey markup
  uint16_t keyWord;        // shift mask * 256 + scan code
};
extern const std::array<Hotkey, 6> kHotkeys;
// The kernel key word of a hotkey index; an index beyond the table takes the default 1.
uint16_t HotkeyWord(uint8_t index);

struct ColourPreset {
  std::string_view label;
  std::array<uint8_t, 6> bytes;  // offsets 2 ... 7
};
extern const std::array<ColourPreset, 8> kColourPresets;
void ApplyPreset(Settings& s, const ColourPreset& preset);

// The 16 colour names, values 0 ... 15.
extern const std::array<std::string_view, 16> kColourNames;

// The global record and the current phone book (offset 74 after every load and save).
Settings& settings();
uint32_t& currentPhoneBook();

// The settings file: program directory + (environment "LXDOS", at most 80 characters,
// else the user id text) + ".DAT".
std::string SettingsFileName();
// The value of the environment variable "LXDOS" as used for the name ("" when unset).
std::string SharedSettingsName();

// Mode 0: defaults, then the file (corrected); mode 1: writes the record.
inline constexpr int kLoad = 0;
inline constexpr int kSave = 1;
void LoadOrSave(Settings& s, int mode);

// The kernel's hotkey word as the settings last put it into effect.
uint16_t ActiveHotkey();
// Puts the hotkey and the colours of `s` into effect (toolkit colours, blink mode).
void Apply(const Settings& s);
// The start: defaults (monochrome colours on a monochrome screen, then the record's).
void StartSettings();

}  // namespace lx::core
