/*
 * Runs dialogs on the 80 x 25 text screen. Create() turns a template into controls measured in
 * cells and adds the dialog to a shared list; the list is painted from oldest to newest and
 * searched from the newest for the dialog that takes input. Changes set one shared dirty flag, and
 * PumpMessages() handles tasks, keys and mouse presses before it redraws for all of them together.
 * RunModal() repeats pumping and waiting until the dialog procedure has called EndDialog().
 */
#include "platform/windows/dialog.h"

#include <algorithm>
#include <map>

#include "platform/pc/machine.h"
#include "platform/windows/ansi.h"
#include "platform/windows/dialog_control.h"
#include "platform/windows/ini_text.h"
#include "platform/windows/message_queue.h"

namespace lx::win {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

std::map<std::string, ControlPaint>& classes() {
  static std::map<std::string, ControlPaint> c;
  return c;
}

std::vector<Dialog*>& windows() {
  static std::vector<Dialog*> w;
  return w;
}

// One flag serves all dialogs because a redraw repaints the whole desktop.
bool& screenDirty() {
  static bool dirty = false;
  return dirty;
}

std::string upperName(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  return u;
}

}  // namespace

bool RegisterControlClass(std::string_view name, ControlPaint paint) {
  // emplace() keeps an existing entry, so a second registration of a name, in whatever case,
  // returns false and changes nothing.
  return classes().emplace(upperName(name), std::move(paint)).second;
}

// The pointer stays valid when further classes are registered, as a std::map does not move its
// elements.
const ControlPaint* registeredPaint(std::string_view className) {
  auto it = classes().find(upperName(className));
  return it == classes().end() ? nullptr : &it->second;
}

// The low four style bits hold the button or static type. Built-in names are tested before
// registered ones, so a registered class cannot replace them. `kind` is left untouched when the
// class is unknown.
bool controlKindOf(const ControlTemplate& t, ControlKind& kind) {
  uint32_t low = t.style & 0x0F;
  if (sameName(t.className, kStaticClass)) {
    kind = low == SS_BLACKFRAME ? ControlKind::Frame : ControlKind::Label;
  } else if (sameName(t.className, kButtonClass)) {
    kind = low == BS_AUTOCHECKBOX ? ControlKind::CheckBox : ControlKind::PushButton;
  } else if (sameName(t.className, kComboBoxClass)) {
    kind = ControlKind::ComboBox;
  } else if (registeredPaint(t.className)) {
    kind = ControlKind::Custom;
  } else {
    return false;
  }
  return true;
}

Dialog::Dialog(const DialogTemplate& t, Dialog* owner, DialogProc proc)
    : tmpl_(t), owner_(owner), proc_(std::move(proc)) {
  // The 2 is the frame on both sides. A client area of 40 x 10 cells gives a window of 42 x 12 at
  // column 19, row 6.
  int w = duColumns(t.cx) + 2, h = duRows(t.cy) + 2;
  window_ = {(kColumns - w) / 2, (kRows - h) / 2, w, h};
}

std::unique_ptr<Dialog> Dialog::Create(const DialogTemplate& t, Dialog* owner, DialogProc proc) {
  if (duColumns(t.cx) + 2 > kColumns || duRows(t.cy) + 2 > kRows || t.cx <= 0 || t.cy <= 0)
    return nullptr;
  StartDialogMouse();
  std::unique_ptr<Dialog> dlg(new Dialog(t, owner, std::move(proc)));
  for (const ControlTemplate& ct : t.controls) {
    Control c;
    c.tmpl = ct;
    // The dialog is not in the window list yet and its procedure has not run, so dropping it here
    // leaves no trace beyond a redraw.
    if (!controlKindOf(ct, c.kind)) return nullptr;
    int x0 = duColumns(ct.x), y0 = duRows(ct.y);
    // The far edge is converted and the near one subtracted, instead of converting the width
    // itself. Controls that touch in dialog units then touch in cells too, whatever the rounding.
    // A very thin control still gets one cell.
    c.rect = {x0, y0, std::max(1, duColumns(ct.x + ct.cx) - x0), std::max(1, duRows(ct.y + ct.cy) - y0)};
    c.text = std::string(ct.text);
    c.enabled = (ct.style & WS_DISABLED) == 0;
    c.isDefault = c.kind == ControlKind::PushButton && (ct.style & 0x0F) == BS_DEFPUSHBUTTON;
    dlg->controls_.push_back(std::move(c));
  }
  // The focus goes to the first control that is a tab stop, before the procedure runs, so
  // WM_INITDIALOG can move it.
  for (size_t i = 0; i < dlg->controls_.size() && dlg->focus_ < 0; ++i)
    if (dlg->controls_[i].tabStop()) dlg->focus_ = static_cast<int>(i);
  // Listed before WM_INITDIALOG, so a redraw or a further dialog started from the procedure finds
  // this one in its place.
  windows().push_back(dlg.get());
  if (dlg->proc_) dlg->proc_(*dlg, WM_INITDIALOG, 0);
  dlg->Update();
  return dlg;
}

int Dialog::RunModal(const DialogTemplate& t, Dialog* owner, DialogProc proc) {
  // An owner that was disabled before the call must stay so afterwards.
  bool ownerWasEnabled = owner && owner->Enabled();
  if (owner) owner->Enable(false);
  // Returned when the template cannot be turned into a dialog.
  int result = -1;
  {
    // The inner block destroys the dialog before the owner is enabled again and the screen
    // redrawn; otherwise it would still be painted.
    std::unique_ptr<Dialog> dlg = Create(t, owner, std::move(proc));
    if (dlg) {
      while (!dlg->Ended()) {
        PumpMessages();
        // Pumping may have ended the dialog, and waiting then would hold the result back until the
        // next event.
        if (!dlg->Ended()) WaitMessage();
      }
      result = dlg->Result();
    }
  }
  if (owner && ownerWasEnabled) owner->Enable(true);
  RedrawScreen();
  return result;
}

Dialog::~Dialog() {
  // The list holds plain pointers, so a destroyed dialog has to leave it. The screen is just
  // marked here and repainted later.
  auto& w = windows();
  w.erase(std::remove(w.begin(), w.end(), this), w.end());
  screenDirty() = true;
}

// Marks the end without destroying anything, because the procedure that calls it is usually
// running inside this dialog's own methods.
void Dialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
}

CellRect Dialog::ClientRect() const {
  return {window_.x + 1, window_.y + 1, window_.w - 2, window_.h - 2};
}

Painter Dialog::ClientPainter() const {
  return Painter(ClientRect());
}

// With duplicate ids the first control is found; null when there is none.
Dialog::Control* Dialog::find(int id) {
  for (Control& c : controls_)
    if (c.tmpl.id == id) return &c;
  return nullptr;
}

const Dialog::Control* Dialog::find(int id) const {
  for (const Control& c : controls_)
    if (c.tmpl.id == id) return &c;
  return nullptr;
}

CellRect Dialog::ItemRect(int id) const {
  const Control* c = find(id);
  return c ? c->rect : CellRect{};
}

void Dialog::SetItemText(int id, std::string_view ansi) {
  Control* c = find(id);
  if (!c) return;
  c->text = std::string(ansi);
  // The cursor goes behind the last character, as the old position may lie beyond the new text.
  c->cursor = c->text.size();
  Invalidate();
}

std::string Dialog::ItemText(int id, int size) const {
  const Control* c = find(id);
  if (!c || size <= 0) return {};
  // `size` counts the ending zero of a C buffer, so a size of 9 returns at most 8 characters.
  return c->text.substr(0, static_cast<size_t>(size - 1));
}

void Dialog::CheckButton(int id, bool checked) {
  if (Control* c = find(id)) {
    c->checked = checked;
    Invalidate();
  }
}

bool Dialog::IsButtonChecked(int id) const {
  const Control* c = find(id);
  return c && c->checked;
}

void Dialog::ComboAddString(int id, std::string_view ansi) {
  if (Control* c = find(id); c && c->kind == ControlKind::ComboBox) {
    c->items.emplace_back(ansi);
    Invalidate();
  }
}

std::vector<std::string> Dialog::ComboItems(int id) const {
  const Control* c = find(id);
  return c ? c->items : std::vector<std::string>();
}

void Dialog::Enable(bool enabled) {
  enabled_ = enabled;
  Invalidate();
}

void Dialog::SetFocusItem(int id) {
  // The loop does not stop at a match, so the last enabled control with the id gets the focus. A
  // disabled or unknown one leaves it where it was.
  for (size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].tmpl.id == id && controls_[i].enabled) focus_ = static_cast<int>(i);
  Invalidate();
}

void Dialog::Invalidate() {
  screenDirty() = true;
}

void Dialog::Update() {
  RedrawScreen();
}

void Dialog::command(int id) {
  // The dialog is used again after the procedure returns, so the procedure must end it with
  // EndDialog() and not destroy it.
  if (proc_) proc_(*this, WM_COMMAND, static_cast<unsigned>(id));
  Invalidate();
}

const std::vector<Dialog*>& OpenDialogs() {
  return windows();
}

void RedrawScreen() {
  // Cleared before painting, so an Invalidate() during paint() leads to another redraw.
  screenDirty() = false;
  Painter desktop({0, 0, kColumns, kRows});
  desktop.fill({0, 0, kColumns, kRows}, kDesktopAttr);
  pc::Regs hide;
  // BIOS video function 01h with 2000h in CX hides the hardware cursor. It runs before the dialogs
  // paint.
  hide.ax = 0x0100;
  hide.cx = 0x2000;
  pc::machine().interrupt(0x10, hide);
  // Creation order lets newer dialogs cover older ones.
  for (Dialog* d : windows()) d->paint();
  pc::machine().present();
}

namespace {

// The key word as the enhanced BIOS delivers it, with the grey keys made plain.
uint16_t plainKey(uint16_t code) {
  if (code == 0xE00D) return 0x1C0D;
  if (code == 0xE00A) return 0x1C0A;
  // Grey up, 48E0h, becomes 4800h like the key on the number pad. A zero high byte means a typed
  // character E0h, which must stay.
  if ((code & 0xFF) == 0xE0 && (code >> 8) != 0) return code & 0xFF00;
  return code;
}

// The newest dialog that is enabled and not ended; null when there is none, and input is then
// taken and dropped.
Dialog* activeDialog() {
  auto& w = windows();
  for (auto it = w.rbegin(); it != w.rend(); ++it)
    if ((*it)->Enabled() && !(*it)->Ended()) return *it;
  return nullptr;
}

bool keyWaiting() {
  pc::Regs r;
  // Keyboard function 11h looks without removing the key; the zero flag is set when none waits.
  r.ax = 0x1100;
  pc::machine().interrupt(0x16, r);
  return !r.zero();
}

uint16_t readKey() {
  pc::Regs r;
  // Function 10h removes the key and blocks on an empty buffer, so call it after keyWaiting().
  r.ax = 0x1000;
  pc::machine().interrupt(0x16, r);
  return plainKey(r.ax);
}

}  // namespace

void PumpMessages() {
  RunPostedTasks();
  pc::machine().host.runDue();
  while (keyWaiting()) {
    uint16_t key = readKey();
    // The active dialog is looked up anew for each key because the previous one may have opened or
    // closed a dialog.
    if (Dialog* d = activeDialog()) d->HandleKey(key);
    RunPostedTasks();
  }
  for (int x = 0, y = 0; TakeMousePress(x, y);) {
    // Only the active dialog takes presses; one elsewhere is lost, as on a modal dialog.
    if (Dialog* d = activeDialog(); d && d->WindowRect().contains(x, y)) d->HandleClick(x, y);
    RunPostedTasks();
  }
  // Last, so that everything handled above shows in a single redraw.
  if (screenDirty()) RedrawScreen();
}

void WaitMessage() {
  pc::machine().host.wait();
  PumpMessages();
}

}  // namespace lx::win
