#include "editor/editor_window.h"

#include "shared/cp437.h"

namespace lx::editor {

TEditorWin::TEditorWin(int width, int height, int lineWidth)
    : TWin(width, height), editor_(new TEditor(1, 1, width - 2, height - 2, lineWidth)) {
  WinExtra |= weBindF1;
  AddChild(editor_);
  FocusChild(editor_);
}

TMenuItem* TEditorWin::pressItem(std::string_view text, Word key, TMenuItem* next) {
  return NewProcItem(text, [this, key] { editor_->Press(key); }, next);
}

// The items of the screen import and export, the form mask and the block and line
// drawing functions join this list with those functions.
TMenuItem* TEditorWin::ServiceItems() {
  TMenu* autos = NewSubMenu(
      "AUTOFUNKTIONEN",
      pressItem(std::string("Benutzername>~Alt-N~") + std::string(cAltN), AltN,
                pressItem(std::string("Tagesdatum>~Alt-D~") + std::string(cAltD), AltD,
                          pressItem(std::string("Uhrzeit>~Alt-T~") + std::string(cAltT), AltT,
                                    nullptr))));
  TMenu* edit = NewSubMenu(
      "EDITOR",
      pressItem(std::string("Zeile l~ö~schen>~^Y~"_cp) + std::string(cCtrlY), CtrlY,
                pressItem("Zeile ~e~infügen"_cp, CtrlX,
                          pressItem("Rest der Zeile löschen"_cp, CtrlBS, nullptr))));
  return NewSubMenuItem("~A~utofunktionen", autos,
                        NewSubMenuItem("~E~ditor", edit,
                                       pressItem("Einfügemodus"_cp, KIns, OwnerItems())));
}

TMenuItem* TEditorWin::OwnerItems() {
  return nullptr;
}

}  // namespace lx::editor
