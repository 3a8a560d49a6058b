// The setup's three dialogs and the ids of their controls.
#pragma once

#include "platform/windows/dialog.h"

namespace lx::winsetup {

// Start dialog "STARTUP".
inline constexpr int kIdStart = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAutoLoad = 102;
inline constexpr int kIdDefaultPrinter = 103;
inline constexpr int kIdBitmap = 500;
inline constexpr int kIdGroup = 700;
// Progress dialog "STATUSB".
inline constexpr int kIdBar = 101;
inline constexpr int kIdPercent = 102;
inline constexpr int kIdFileName = 103;

const win::DialogTemplate& StartDialog();
const win::DialogTemplate& ProgressDialog();
const win::DialogTemplate& ClosingDialog();

// Fills the bar rectangle of the progress dialog in blue from its left edge over
// `percent` / 100 of its inner width.
void PaintProgressBar(const win::Dialog& dlg, int percent);

// Registers the panel classes "LXSPGWFrame" and "LXSPGWBMP" (the bitmap is drawn as a
// text picture).
void RegisterPanelClasses();

}  // namespace lx::winsetup
