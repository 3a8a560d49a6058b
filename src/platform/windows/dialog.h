// The dialog layer: dialogs made from templates (dialog_template.h), shown on the PC's
// text screen in front of a desktop, and driven by keys from the BIOS keyboard, as the
// dialog manager of Windows drives them:
//
//   Tab / Shift+Tab   next / previous control with WS_TABSTOP (arrows move the same way
//                     between buttons and check boxes)
//   Enter             the focused push button, else the default push button (WM_COMMAND)
//   Esc               WM_COMMAND IDCANCEL
//   Space             presses the focused button or toggles the focused check box
//   Alt+letter        the control whose label has that "&" letter (a label moves the focus
//                     to the next control); a plain letter too unless the focus is in a
//                     combo box's edit field
//   Alt+F4            WM_CLOSE, which becomes IDCANCEL, unless the system menu has no Close
//   combo box         typing edits the text; Up / Down take the previous / next list entry;
//                     Alt+Down or F4 opens the list (Up, Down, Enter takes, Esc closes)
//   mouse             a left press works buttons, check boxes and combo boxes (dialog_mouse.cpp)
//
// The dialog procedure receives WM_INITDIALOG, WM_COMMAND (wParam = control id) and
// WM_PAINT (after the controls are drawn; draw with ClientPainter). Keys reach the
// front-most enabled dialog when messages are processed (PumpMessages, WaitMessage).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/dialog_template.h"
#include "platform/windows/painter.h"

namespace lx::win {

class Dialog;
using DialogProc = std::function<bool(Dialog& dlg, unsigned msg, unsigned wParam)>;
// Draws a control of a registered class into its rectangle.
using ControlPaint = std::function<void(const Painter& p, std::string_view text)>;

// RegisterClass for a custom control class; false when the name is taken.
bool RegisterControlClass(std::string_view name, ControlPaint paint);

// Colours of the dialogs.
inline constexpr uint8_t kDesktopAttr = 0x30;
inline constexpr uint8_t kClientAttr = 0x70;
inline constexpr uint8_t kHotAttr = 0x74;
inline constexpr uint8_t kFocusAttr = 0x1F;
inline constexpr uint8_t kFocusHotAttr = 0x1E;
inline constexpr uint8_t kCaptionAttr = 0x1F;
inline constexpr uint8_t kInactiveCaptionAttr = 0x78;
inline constexpr uint8_t kEditAttr = 0x30;

class Dialog {
 public:
  struct Control;

  // CreateDialog: a modeless dialog, shown at once after WM_INITDIALOG; nullptr when the
  // template names a control class that does not exist or does not fit on the screen.
  static std::unique_ptr<Dialog> Create(const DialogTemplate& t, Dialog* owner, DialogProc proc);
  // DialogBox: runs the dialog with its owner disabled until EndDialog; -1 when it
  // cannot be created.
  static int RunModal(const DialogTemplate& t, Dialog* owner, DialogProc proc);
  ~Dialog();  // DestroyWindow
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  void EndDialog(int result);
  bool Ended() const { return ended_; }
  int Result() const { return result_; }

  // The window on the screen, and its client area (inside the frame, under the caption).
  CellRect WindowRect() const { return window_; }
  CellRect ClientRect() const;
  Painter ClientPainter() const;
  // A control's rectangle relative to the client area; empty for an unknown id.
  CellRect ItemRect(int id) const;

  // SetDlgItemText / GetDlgItemText (into a buffer of `size` bytes: at most size - 1).
  void SetItemText(int id, std::string_view ansi);
  std::string ItemText(int id, int size = 256) const;
  // CheckDlgButton / IsDlgButtonChecked.
  void CheckButton(int id, bool checked);
  bool IsButtonChecked(int id) const;
  // CB_ADDSTRING and the list as it stands.
  void ComboAddString(int id, std::string_view ansi);
  std::vector<std::string> ComboItems(int id) const;

  // EnableWindow.
  void Enable(bool enabled);
  bool Enabled() const { return enabled_; }
  // SetFocus on a control.
  void SetFocusItem(int id);

  // InvalidateRect: redrawn when messages are processed next; UpdateWindow: now.
  void Invalidate();
  void Update();

  // One key as the dialog manager takes it (IsDialogMessage).
  void HandleKey(uint16_t key);
  // A left mouse press at a screen cell.
  void HandleClick(int screenX, int screenY);

 private:
  Dialog(const DialogTemplate& t, Dialog* owner, DialogProc proc);
  Control* find(int id);
  const Control* find(int id) const;
  void command(int id);
  void moveFocus(int step);
  bool mnemonic(char letter);
  bool comboKey(Control& c, uint16_t key);
  bool listKey(Control& c, uint16_t key);
  void paint();
  void paintControl(const Control& c, bool focused) const;
  friend void RedrawScreen();

  DialogTemplate tmpl_;
  Dialog* owner_;
  DialogProc proc_;
  CellRect window_;
  std::vector<Control> controls_;
  int focus_ = -1;  // index into controls_
  bool enabled_ = true;
  bool ended_ = false;
  int result_ = 0;
};

// Processes the posted messages, the keys and the mouse presses that wait; returns
// without waiting.
void PumpMessages();
// Installs the dialogs' mouse event handler when the machine has a mouse (again after a
// machine reset); the dialogs call it when they are created.
void StartDialogMouse();
// The next left press recorded by the handler, in screen cells.
bool TakeMousePress(int& x, int& y);
// Waits for input or the next timer tick, then processes messages.
void WaitMessage();
// Draws the desktop and every open dialog (back to front) and presents the screen.
void RedrawScreen();
// The open dialogs, back to front.
const std::vector<Dialog*>& OpenDialogs();

}  // namespace lx::win
