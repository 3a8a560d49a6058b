// The settings dialog "EINSTELLUNGEN" and its parts: the title, the colour presets
// "FARBVORGABE", the hotkey list "HOTKEYS", the dialog "EXTRAS" and the graphics test.
#pragma once

#include <string>

#include "frontend/core/settings.h"

namespace lx::core {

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
