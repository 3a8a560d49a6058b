// The settings dialog "EINSTELLUNGEN" and its parts: the title, the colour presets
// "FARBVORGABE", the hotkey list "HOTKEYS", the dialog "EXTRAS" with the graphics test.
//
// Every field is bound to its offset in the dialog's copy of the record:
//   0 hotkey (choice "HOTKEYS"), 74 standard phone book (the book list), 78 wrap length,
//   73 fax scale (choice "FAX-DARSTELLUNG"), 8 memory use (choice "AUSWAHL"),
//   62 resident after start (check box), 60 maximal entries, then the colour halves of
//   4, 4, 3, 3, 5, 5 (background, foreground) and the foreground of 6, with the preview
//   beside them. F5 opens the presets, F2 the dialog "EXTRAS".
#pragma once

#include <string>

#include "frontend/core/settings.h"
#include "shared/allgtyps.h"

namespace lx::core {

// Local commands of the dialogs: F5 (presets), F4 (graphics test), F2 (extras).
inline constexpr Word cmColourPresets = 560;
inline constexpr Word cmGraphicsTest = 561;
inline constexpr Word cmExtras = 562;

// "EINSTELLUNGEN (" + the shared file's name + ".DAT)" or + the user name + ")".
std::string SettingsTitle();
// The preset menu; true when an entry was chosen and copied into `s`.
bool ChooseColourPreset(Settings& s);
// The hotkey list; true when an entry was chosen.
bool ChooseHotkey(Settings& s);
// The dialog "EXTRAS" on `s`; true when something changed.
bool ExtrasDialog(Settings& s);
// The dialog; on confirmation the copy is saved, becomes the global record and is applied.
void SettingsDialog();

}  // namespace lx::core
