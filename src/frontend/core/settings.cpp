/*
 * Keeps the global settings record and moves it between the file, memory and the toolkit.
 * LoadOrSave fills or writes a record under the name built by SettingsFileName, which needs the
 * program directory and, without the environment variable, the user id text. Loading alone changes
 * neither colours nor hotkey; Apply does that as a separate step. StartSettings supplies default
 * colours without touching a file.
 */
#include "frontend/core/settings.h"

#include "frontend/core/program.h"
#include "platform/dos/dos.h"
#include "shared/cp437.h"
#include "shared/streams.h"
#include "shared/strings.h"
#include "toolkit/colours.h"
#include "toolkit/screen.h"

namespace lx::core {

using namespace lx::literals;

namespace {

constexpr std::array<uint8_t, 6> kDefaultColours = {0x00, 0x30, 0x17, 0x30, 0x0F, 0x00};
constexpr size_t kSharedNameMax = 80;
// Stays 0 until Apply runs for the first time; StartSettings does not set it.
uint16_t activeHotkey = 0;

}  // namespace

// The settings file stores the position in this table, so reordering entries changes the meaning
// of saved files. In 083Bh the high byte 08h is the shift mask and 3Bh the scan code of F1.
const std::array<Hotkey, 6> kHotkeys = {{
    {"Ctrl-~E~SC", 0x0401},
    {"Ctrl-Alt-~F~", 0x0C21},
    {"~A~lt-F1", 0x083B},
    {"Ctrl-~A~lt-F10", 0x0C44},
    {"Rechts-Shift-F1~1~", 0x0157},
    {"Rechts-Shift-F1~2~", 0x0158},
}};

// The bytes follow the record's order from kColours on, so ApplyPreset can copy them one by one.
// In "Jeans" the third byte, 17h, becomes the window colour: background 1, foreground 7.
const std::array<ColourPreset, 8> kColourPresets = {{
    {"~M~onochrom", {0x04, 0x70, 0x07, 0x70, 0x0F, 0x00}},
    {"~V~ermilo", {0x04, 0x9F, 0x57, 0xD0, 0x0F, 0x00}},
    {"~J~eans", {0x04, 0x9F, 0x17, 0xD0, 0x0F, 0x00}},
    {"~P~irola", {0x04, 0xC0, 0x87, 0x50, 0x0F, 0x00}},
    {"~D~esigner", {0x04, 0x57, 0x07, 0x17, 0x0F, 0x00}},
    {"~F~anvel", {0x04, 0x4F, 0x87, 0x70, 0x0E, 0x00}},
    {"~H~alloween", {0x04, 0x70, 0x47, 0x07, 0x0F, 0x00}},
    {"~O~zean", {0x04, 0x90, 0x80, 0x30, 0x0F, 0x00}},
}};

// Indexed directly by a four-bit colour value, so the order must stay that of the screen
// attributes.
const std::array<std::string_view, 16> kColourNames = {
    "Schwarz"_cp, "Blau"_cp,     "Grün"_cp, "Cyanblau"_cp, "Rot"_cp,      "Magenta"_cp,
    "Braun"_cp,   "Hellgrau"_cp, "Grau"_cp, "Hellblau"_cp, "Hellgrün"_cp, "Hellcyan"_cp,
    "Hellrot"_cp, "Pink"_cp,     "Gelb"_cp, "Weiß"_cp,
};

TExtColors Settings::colours() const {
  TExtColors c;
  c.StrLen = u8(kColours);
  c.WinHead = u8(kColours + 1);
  c.Window = u8(kColours + 2);
  c.AuswFarbe = u8(kColours + 3);
  c.Hell = u8(kColours + 4);
  c.HellWin = u8(kColours + 5);
  return c;
}

void Settings::setColours(const TExtColors& c) {
  setU8(kColours, c.StrLen);
  setU8(kColours + 1, c.WinHead);
  setU8(kColours + 2, c.Window);
  setU8(kColours + 3, c.AuswFarbe);
  setU8(kColours + 4, c.Hell);
  setU8(kColours + 5, c.HellWin);
}

// Clearing first gives bytes without a default below, such as the fax scale, a defined value.
void Settings::setDefaults() {
  clear();
  setHotkeyIndex(1);
  for (size_t i = 0; i < kDefaultColours.size(); ++i) setU8(kColours + i, kDefaultColours[i]);
  setMemoryUse(kMemoryOptimised);
  setMaxEntries(1000);
  setResidentAfterStart(true);
  setScanInterval(5);
  setFilterBits(3);
  setGraphicsMode(18);
  setXResolution(640);
  setYResolution(480);
  setStandardPhoneBook(kPersonalBookDefault);
  setWrapLength(80);
  setPrintTimeout(5);
}

void Settings::correct() {
  if (scanInterval() == 0) setScanInterval(5);
  if (maxEntries() > kMaxEntriesLimit) setMaxEntries(kMaxEntriesLimit);
  if (filterBits() == 0) setFilterBits(3);
  if (standardPhoneBook() == 0) setStandardPhoneBook(kPersonalBookDefault);
  if (wrapLength() == 0) setWrapLength(80);
  // Mode and resolution are replaced as a set, since one missing value makes the others
  // meaningless: 18, 800 and 0 become 18, 640 and 480.
  if (graphicsMode() == 0 || xResolution() == 0 || yResolution() == 0) {
    setGraphicsMode(18);
    setXResolution(640);
    setYResolution(480);
  }
}

// correct() leaves the hotkey index alone, so the bound is checked here: index 9 yields entry 1,
// 0C21h.
uint16_t HotkeyWord(uint8_t index) {
  return kHotkeys[index < kHotkeys.size() ? index : 1].keyWord;
}

void ApplyPreset(Settings& s, const ColourPreset& preset) {
  for (size_t i = 0; i < preset.bytes.size(); ++i) s.setU8(Settings::kColours + i, preset.bytes[i]);
}

Settings& settings() {
  static Settings record;
  return record;
}

uint32_t& currentPhoneBook() {
  static uint32_t book = kPersonalBookDefault;
  return book;
}

std::string SharedSettingsName() {
  auto value = dos::machineDos().environment("LXDOS");
  if (!value) return {};
  return value->substr(0, kSharedNameMax);
}

std::string SettingsFileName() {
  std::string base = SharedSettingsName();
  // The environment name lets several users share one file. Before a log-in the user id text is
  // still "LXDOS", which gives LXDOS.DAT.
  if (base.empty()) base = program().userIdText;
  return program().programDir + base + ".DAT";
}

void LoadOrSave(Settings& s, int mode) {
  std::string name = SettingsFileName();
  TDosStream file;
  if (mode == kSave) {
    if (file.Init(name, stCreate | stNoCheckOpen)) file.Write(s.data(), s.kSize);
  } else {
    // Defaults go in first, so a missing file still leaves a complete record.
    s.setDefaults();
    if (file.Init(name, stOpenRead | stNoCheckOpen)) {
      file.Read(s.data(), s.kSize);
      // A failed or short read may have overwritten part of the record, so the defaults are set
      // again.
      if (file.Status != stOk) s.setDefaults();
    }
    s.correct();
  }
  // Runs in both modes: a save also switches the current phone book to the standard one.
  currentPhoneBook() = s.standardPhoneBook();
}

uint16_t ActiveHotkey() {
  return activeHotkey;
}

void Apply(const Settings& s) {
  activeHotkey = HotkeyWord(s.hotkeyIndex());
  TExtColors c = s.colours();
  Colors.WinHead = c.WinHead;
  Colors.Window = c.Window;
  Colors.AuswFarbe = c.AuswFarbe;
  Colors.Hell = c.Hell;
  // The highlight inside windows is derived, not taken from the record's HellWin: Window 17h and
  // Hell 0Fh give 1Fh.
  Colors.HellWin = static_cast<Byte>((c.Window & 0xF0) | c.Hell);
  // Bright backgrounds need the attribute bit that otherwise means blinking. Blinking is only
  // switched off here, not back on.
  if (NeedsBrightBackground(Colors)) SetBlinking(false);
}

void StartSettings() {
  settings().setDefaults();
  if (MonoScreen) Colors = kMonoColors;
  TExtColors c = settings().colours();
  Colors.WinHead = c.WinHead;
  Colors.Window = c.Window;
  Colors.AuswFarbe = c.AuswFarbe;
  Colors.Hell = c.Hell;
  Colors.HellWin = c.HellWin;
}

}  // namespace lx::core
