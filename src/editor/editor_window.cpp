/*
 * Frames an editor in a window and builds the service menu around it. The menu items do no editing
 * themselves: each sends the editor the key presses a user would type, so menu and keyboard share
 * one path. Derived windows add to the menu through two virtual methods that are called while the
 * chain of items is built.
 */
#include "editor/editor_window.h"

#include "shared/cp437.h"

namespace lx::editor {

// The frame takes one cell on each side, so the editor starts at 1, 1 and is two cells smaller in
// both directions.
TEditorWin::TEditorWin(int width, int height, int lineWidth)
    : TWin(width, height), editor_(new TEditor(1, 1, width - 2, height - 2, lineWidth)) {
  WinExtra |= weBindF1;
  AddChild(editor_);
  FocusChild(editor_);
}

void TEditorWin::IdleTick() {
  TWin::IdleTick();
  editor_->RepeatDrawing();
}

TMenuItem* TEditorWin::pressItem(std::string_view text, Word key, Word second,
                                 TMenuItem* next) {
  // The action keeps a pointer to this window, so the menu must not be used after the window is
  // gone. A block command needs two presses in order: first the prefix CtrlK, then its letter.
  return NewProcItem(
      text,
      [this, key, second] {
        editor_->Press(key);
        if (second != 0) editor_->Press(second);
      },
      next);
}

namespace {

// An item text followed by the key code it answers in the menu.
std::string WithKey(std::string_view text, std::string_view keyText) {
  return std::string(text) + std::string(keyText);
}

}  // namespace

TMenu* TEditorWin::blockMenu() {
  // The calls nest from the last item outward, each taking its successor as `next`; nullptr ends
  // the list. The literal is split after \x12 because the E of "Einfg" would otherwise be read as
  // another hex digit.
  return NewSubMenu(
      "BLOCKFUNkTIONEN",
      pressItem("~K~opieren>^KC", CtrlK, CtrlC,
      pressItem("~V~erschieben>^KV", CtrlK, CtrlV,
      pressItem("~L~öschen>^KY"_cp, CtrlK, CtrlY,
      pressItem("Ver~s~tecken>^KH", CtrlK, CtrlH,
      pressItem("~I~n Textdatei>^KW", CtrlK, CtrlW,
      pressItem("~A~us Textdatei>^KR", CtrlK, CtrlR,
      pressItem("In Zwischenablage>~^Einfg~", CtrlIns, 0,
      pressItem("Aus Zwischenablage>~\x12" "Einfg~", ShiftIns, 0, nullptr)))))))));
}

// The form mask item ("~M~aske (Alt-M)") comes from the owner that keeps the masks.
TMenuItem* TEditorWin::ServiceItems() {
  TMenu* autos = NewSubMenu(
      "AUTOFUNKTIONEN",
      pressItem(WithKey("Benutzername>~Alt-N~", cAltN), AltN, 0,
      pressItem(WithKey("Tagesdatum>~Alt-D~", cAltD), AltD, 0,
      pressItem(WithKey("Uhrzeit>~Alt-T~", cAltT), AltT, 0, nullptr))));
  TMenu* edit = NewSubMenu(
      "EDITOR",
      pressItem(WithKey("Zeile l~ö~schen>~^Y~"_cp, cCtrlY), CtrlY, 0,
      pressItem("Zeile ~e~infügen"_cp, CtrlX, 0,
      pressItem("Rest der Zeile löschen"_cp, CtrlBS, 0, nullptr))));
  // OwnerItems runs before MaskItem, since the rest of the chain is the argument of MaskItem.
  return pressItem(WithKey("Bildschirmimport>~F4~", cKF4), KF4, 0,
         pressItem(WithKey("Bildschirmexport>~Alt-F4~", cAltF4), AltF4, 0,
         MaskItem(
         NewSubMenuItem("~A~utofunktionen", autos,
         NewSubMenuItem("~E~ditor", edit,
         NewSubMenuItem("~B~lockfunktionen", blockMenu(),
         pressItem(WithKey("Linienzeichen>~F6~", cKF6), KF6, 0,
         pressItem(WithKey("Linienmodus>~\x12" "F6~", cShiftF6), ShiftF6, 0,
         pressItem("Einfügemodus"_cp, KIns, 0, OwnerItems())))))))));
}

TMenuItem* TEditorWin::OwnerItems() {
  return nullptr;
}

TMenuItem* TEditorWin::MaskItem(TMenuItem* next) {
  // An override has to link `next` behind its own item, or all the items after it drop out of the
  // menu.
  return next;
}

}  // namespace lx::editor
