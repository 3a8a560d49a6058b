// The mouse in the dialogs: a left press on a button presses it, on a check box toggles
// it, on a combo box's arrow opens or closes its list, in its edit field places the
// cursor, and on an entry of the open list takes that entry. Presses come from the
// mouse driver's event handler (interrupt 33h function 0Ch) and are handled with the keys.
#include <algorithm>
#include <deque>

#include "platform/pc/machine.h"
#include "platform/windows/dialog.h"
#include "platform/windows/dialog_control.h"

namespace lx::win {

namespace {

struct Press {
  int x, y;  // screen cells
};

std::deque<Press>& presses() {
  static std::deque<Press> p;
  return p;
}

pc::InterruptVector& ourHandler() {
  static pc::InterruptVector h;
  return h;
}

int listRows(const Dialog::Control& c) {
  return std::min<int>(static_cast<int>(c.items.size()), c.rect.h - 1);
}

}  // namespace

void StartDialogMouse() {
  pc::Machine& m = pc::machine();
  if (!m.mouse.installed || (ourHandler() && m.mouse.handler == ourHandler())) return;
  pc::Regs reset;
  m.interrupt(0x33, reset);
  if (reset.ax != 0xFFFF) return;
  presses().clear();
  ourHandler() = pc::makeVector([](pc::Regs& r) {
    if ((r.ax & pc::mouseev::kLeftDown) && presses().size() < 16) presses().push_back({r.cx / 8, r.dx / 8});
  });
  pc::Regs set;
  set.ax = 0x000C;
  set.cx = pc::mouseev::kLeftDown;
  set.proc = ourHandler();
  m.interrupt(0x33, set);
  pc::Regs show;
  show.ax = 0x0001;
  m.interrupt(0x33, show);
}

bool TakeMousePress(int& x, int& y) {
  if (presses().empty()) return false;
  x = presses().front().x;
  y = presses().front().y;
  presses().pop_front();
  return true;
}

void Dialog::HandleClick(int screenX, int screenY) {
  CellRect client = ClientRect();
  int x = screenX - client.x, y = screenY - client.y;
  for (Control& c : controls_) {
    if (!c.listOpen) continue;
    int row = y - c.rect.y - 1;
    if (x >= c.rect.x && x < c.rect.x + c.rect.w && row >= 0 && row < listRows(c)) {
      int top = c.listSelection >= listRows(c) ? c.listSelection - listRows(c) + 1 : 0;
      c.listSelection = top + row;
      c.text = c.items[static_cast<size_t>(c.listSelection)];
      c.cursor = c.text.size();
    }
    c.listOpen = false;  // a press elsewhere only closes the list
    Invalidate();
    return;
  }
  for (size_t i = 0; i < controls_.size(); ++i) {
    Control& c = controls_[i];
    bool comboRow = c.kind == ControlKind::ComboBox && y == c.rect.y;
    if (!c.enabled || !(c.button() || comboRow) || !c.rect.contains(x, y)) continue;
    focus_ = static_cast<int>(i);
    if (c.kind == ControlKind::ComboBox) {
      if (x == c.rect.x + c.rect.w - 1) comboKey(c, 0xA000);  // the arrow: Alt+Down
      else c.cursor = std::min(c.text.size(), static_cast<size_t>(x - c.rect.x));
      Invalidate();
      return;
    }
    if (c.kind == ControlKind::CheckBox) c.checked = !c.checked;
    command(c.tmpl.id);
    return;
  }
}

}  // namespace lx::win
