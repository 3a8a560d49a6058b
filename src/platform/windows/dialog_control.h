// A control of an open dialog (dialog.h): its template, rectangle in cells, current
// text and state.
#pragma once

#include <string>
#include <vector>

#include "platform/windows/dialog.h"

namespace lx::win {

enum class ControlKind { Label, Frame, PushButton, CheckBox, ComboBox, Custom };

struct Dialog::Control {
  ControlTemplate tmpl;
  ControlKind kind = ControlKind::Label;
  CellRect rect;  // relative to the client area
  std::string text;
  bool enabled = true;
  bool checked = false;
  bool isDefault = false;
  // Combo box: the list, the edit cursor, the open list and its selection.
  std::vector<std::string> items;
  size_t cursor = 0;
  bool listOpen = false;
  int listSelection = -1;

  bool tabStop() const { return (tmpl.style & WS_TABSTOP) != 0 && enabled; }
  bool button() const { return kind == ControlKind::PushButton || kind == ControlKind::CheckBox; }
};

// The kind a template's class and style make, or nothing for an unknown class.
bool controlKindOf(const ControlTemplate& t, ControlKind& kind);
// The paint function of a registered class (nullptr when none).
const ControlPaint* registeredPaint(std::string_view className);

}  // namespace lx::win
