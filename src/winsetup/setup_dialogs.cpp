/*
 * Holds the setup's three dialog templates and the drawing that goes with them. Each template is a
 * function-local static, built on the first call and handed out by reference after that. The start
 * dialog refers to its two panels by class name, and RegisterPanelClasses ties those names to the
 * paint functions here. The progress bar is an ordinary framed static that PaintProgressBar fills
 * from outside.
 */
#include "winsetup/setup_dialogs.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/windows/dialog.h"
#include "shared/cp437.h"
#include "winsetup/setup_texts.h"

namespace lx::winsetup {

using namespace win;

namespace {

constexpr uint32_t kTab = WS_TABSTOP;

// The picture of the bitmap panel, in CP437.
constexpr std::array<std::string_view, 7> kPicture = {
    "┌──────────────┐"_cp, "│ ░░░░░░░░░░░░ │"_cp, "│ ░░░░░░░░░░░░ │"_cp, "╞══════════════╡"_cp,
    "│ ■ ■ ■   ▄▄▄▄ │"_cp, "└──────────────┘"_cp, "   Lumarex Fax"_cp,
};

void paintFrame(const Painter& p, std::string_view) {
  p.frame({0, 0, p.width(), p.height()}, kClientAttr);
}

void paintBitmap(const Painter& p, std::string_view) {
  p.fill({0, 0, p.width(), p.height()}, 0x1F);
  // Centres the seven rows: a panel 11 cells high gives top 2.
  int top = (p.height() - static_cast<int>(kPicture.size())) / 2;
  for (size_t row = 0; row < kPicture.size(); ++row) {
    std::string_view line = kPicture[row];
    // 16 is the width of the boxed rows. The caption row is shorter and brings its own leading
    // blanks, so it starts at the same left edge.
    int left = (p.width() - 16) / 2;
    for (size_t i = 0; i < line.size(); ++i)
      p.put(left + static_cast<int>(i), top + static_cast<int>(row), static_cast<uint8_t>(line[i]), 0x1F);
  }
}

}  // namespace

void PaintProgressBar(const Dialog& dlg, int percent) {
  // Also covers the -1 that SetupState::percent holds before the first update.
  if (percent <= 0) return;
  CellRect bar = dlg.ItemRect(kIdBar);
  // The frame takes one cell on each side. With a bar 42 cells wide, inner is 40 and 50 percent
  // fills 20; the division rounds down, so 1 percent fills none.
  int inner = bar.w - 2;
  dlg.ClientPainter().fill({bar.x + 1, bar.y + 1, inner * std::min(percent, 100) / 100, bar.h - 2}, 0x11);
}

void RegisterPanelClasses() {
  RegisterControlClass(kFrameClass, paintFrame);
  RegisterControlClass(kBitmapClass, paintBitmap);
}

const DialogTemplate& StartDialog() {
  static const DialogTemplate t{
      "STARTUP",
      kWindowClass,
      "Guten Tag!",
      255,
      95,
      {},
      0,
      true,
      {
          {kBitmapClass, "BMP", kIdBitmap, 8, 8, 84, 80, 0},
          {kFrameClass, "", -1, 100, 4, 148, 60, 0},
          {kStaticClass, "&Programmgruppe", -1, 108, 12, 128, 8, SS_LEFT},
          {kComboBoxClass, "", kIdGroup, 108, 20, 132, 44, CBS_DROPDOWN | kTab},
          {kButtonClass, "Frontend &automatisch laden", kIdAutoLoad, 108, 36, 132, 8, BS_AUTOCHECKBOX | kTab},
          {kButtonClass, "&Fax als Standarddrucker", kIdDefaultPrinter, 108, 48, 132, 8, BS_AUTOCHECKBOX | kTab},
          {kFrameClass, "", -1, 100, 64, 148, 24, 0},
          {kButtonClass, "&Start", kIdStart, 108, 72, 60, 8, BS_DEFPUSHBUTTON | kTab},
          {kButtonClass, "&Abbrechen", kIdCancel, 180, 72, 60, 8, BS_PUSHBUTTON | kTab},
      }};
  return t;
}

// The ids 102 and 103 also occur in the start dialog with another meaning, so they identify a
// control only together with its dialog.
const DialogTemplate& ProgressDialog() {
  static const DialogTemplate t{
      "STATUSB",
      {},
      "Installation",
      183,
      85,
      "Helv",
      8,
      false,
      {
          {kStaticClass, "", kIdBar, 12, 12, 160, 24, SS_BLACKFRAME},
          {kStaticClass, "", kIdPercent, 12, 40, 160, 8, SS_CENTER},
          {kStaticClass, "", kIdFileName, 12, 48, 160, 8, SS_CENTER},
          {kButtonClass, "&Abbrechen", kIdCancel, 62, 64, 60, 8, BS_PUSHBUTTON | kTab},
      }};
  return t;
}

const DialogTemplate& ClosingDialog() {
  // The suffix on the last piece of the text applies to the whole joined literal.
  static const DialogTemplate t{
      "ENDE",
      {},
      "Installation abgeschlossen",
      184,
      71,
      {},
      0,
      true,
      {
          {kStaticClass,
           "Das Frontend für Zelko Lumarex wurde ordnungsgemäß auf diesem Rechner eingerichtet.\x0A"
           "Sie sollten Windows jetzt neu starten, damit die Änderungen wirksam werden."_ansi,
           -1, 8, 8, 168, 40, SS_LEFT},
          {kButtonClass, "&OK", IDOK, 62, 56, 60, 8, BS_DEFPUSHBUTTON | kTab},
      }};
  return t;
}

}  // namespace lx::winsetup
