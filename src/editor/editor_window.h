// TEditorWin: a window holding a TEditor over its whole interior, whose SERVICE pop-up menu
// (F1) begins with the editor's items; an owner appends its own through OwnerItems and puts
// the form mask item in its place through MaskItem. The
// simple fax, the form masks and the installer's text file editor derive from it.
#pragma once

#include "editor/editor.h"
#include "toolkit/menu_item.h"
#include "toolkit/service_menu.h"
#include "toolkit/window.h"

namespace lx::editor {

class TEditorWin : public lx::TWin, public lx::TServiceItems {
 public:
  // A window of `width` x `height` (frame included) wrapping at `lineWidth`; the editor
  // is focused.
  TEditorWin(int width, int height, int lineWidth = kMaxLineWidth);

  // Repeats a drawing step while Shift is held.
  void IdleTick() override;
  // The editor's items, then the owner's.
  TMenuItem* ServiceItems() override;
  // The owner's items after the editor's (default: none).
  virtual TMenuItem* OwnerItems();
  // The form mask item, third after the screen import and export, followed by `next`
  // (default: no item, `next` itself).
  virtual TMenuItem* MaskItem(TMenuItem* next);

  TEditor& Editor() { return *editor_; }

 private:
  // An item that presses `key` (and `second` after it, when not 0) in the editor.
  TMenuItem* pressItem(std::string_view text, Word key, Word second, TMenuItem* next);
  TMenu* blockMenu();
  TEditor* editor_;
};

}  // namespace lx::editor
