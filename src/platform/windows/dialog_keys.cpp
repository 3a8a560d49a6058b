// The keyboard interface of the dialog manager (see dialog.h for the keys).
#include <string>

#include "platform/windows/ansi.h"
#include "platform/windows/dialog.h"
#include "platform/windows/dialog_control.h"

namespace lx::win {

namespace {

// Each word holds the BIOS scan code in its high byte and the character in its low byte: Enter is
// scan code 1Ch with character 0Dh. Keys that type nothing have a low byte of 0, and HandleKey
// compares whole words, so both halves must match.
constexpr uint16_t kTab = 0x0F09, kShiftTab = 0x0F00, kEnter = 0x1C0D, kEsc = 0x011B,
                   kSpace = 0x3920, kBackspace = 0x0E08, kUp = 0x4800, kDown = 0x5000,
                   kLeft = 0x4B00, kRight = 0x4D00, kHome = 0x4700, kEnd = 0x4F00,
                   kDel = 0x5300, kF4 = 0x3E00, kAltF4 = 0x6B00, kAltUp = 0x9800,
                   kAltDown = 0xA000;

// The letter of an Alt+letter key word on the German keyboard, 0 for another key.
char altLetter(uint16_t key) {
  // A character in the low byte means the key was typed without Alt, and such a key is left to
  // typedChar.
  if ((key & 0xFF) != 0) return 0;
  // The strings follow the key positions, so Alt with scan code 15h gives index 5, which is Z here
  // and not Y.
  static constexpr char kRowQ[] = "QWERTZUIOP";  // scan codes 10h..19h
  static constexpr char kRowA[] = "ASDFGHJKL";   // 1Eh..26h
  static constexpr char kRowY[] = "YXCVBNM";     // 2Ch..32h
  uint8_t scan = static_cast<uint8_t>(key >> 8);
  if (scan >= 0x10 && scan <= 0x19) return kRowQ[scan - 0x10];
  if (scan >= 0x1E && scan <= 0x26) return kRowA[scan - 0x1E];
  if (scan >= 0x2C && scan <= 0x32) return kRowY[scan - 0x2C];
  return 0;
}

// A character the key types (CP437 low byte), 0 for none.
uint8_t typedChar(uint16_t key) {
  uint8_t c = static_cast<uint8_t>(key & 0xFF);
  // Control codes and 7Fh are no text, and E0h in the low byte marks a grey key of the enhanced
  // keyboard, not a character.
  return c >= 0x20 && c != 0x7F && c != 0xE0 ? c : 0;
}

}  // namespace

void Dialog::moveFocus(int step) {
  int n = static_cast<int>(controls_.size());
  if (n == 0) return;
  // Without a focus the start lies just outside the list: forward begins at -1 and reaches control
  // 0 first, backward begins at 0 and wraps to the last one.
  int i = focus_ < 0 ? (step > 0 ? -1 : 0) : focus_;
  // At most n steps are taken, the last of which is back at the start, so the focus stays put when
  // no other control is a tab stop and the loop ends even when there is none.
  for (int k = 0; k < n; ++k) {
    i = (i + step + n) % n;
    if (controls_[static_cast<size_t>(i)].tabStop()) {
      focus_ = i;
      break;
    }
  }
  Invalidate();
}

// The first enabled control with the letter that can react wins. Frames, combo boxes and custom
// controls are passed over, so a later control with the same letter still gets its turn.
bool Dialog::mnemonic(char letter) {
  for (size_t i = 0; i < controls_.size(); ++i) {
    Control& c = controls_[i];
    if (!c.enabled || labelHotKey(c.text) != letter) continue;
    if (c.kind == ControlKind::Label) {
      // The label holds the focus only as the starting point from which moveFocus finds the next
      // tab stop.
      focus_ = static_cast<int>(i);
      moveFocus(1);
    } else if (c.kind == ControlKind::CheckBox) {
      focus_ = static_cast<int>(i);
      // The state changes before the command is sent, so the dialog procedure already reads the
      // new one.
      c.checked = !c.checked;
      command(c.tmpl.id);
    } else if (c.kind == ControlKind::PushButton) {
      focus_ = static_cast<int>(i);
      command(c.tmpl.id);
    } else {
      continue;
    }
    Invalidate();
    return true;
  }
  return false;
}

// Moving through the open list changes only listSelection. The text is replaced when an entry is
// taken, so Esc leaves it as it was.
bool Dialog::listKey(Control& c, uint16_t key) {
  int n = static_cast<int>(c.items.size());
  if (key == kUp && c.listSelection > 0) --c.listSelection;
  else if (key == kDown && c.listSelection + 1 < n) ++c.listSelection;
  else if (key == kEsc) c.listOpen = false;
  else if (key == kEnter || key == kF4 || key == kAltUp || key == kAltDown) {
    // An empty list has selection -1; the list then closes without touching the text.
    if (c.listSelection >= 0 && c.listSelection < n) {
      c.text = c.items[static_cast<size_t>(c.listSelection)];
      c.cursor = c.text.size();
    }
    c.listOpen = false;
  }
  Invalidate();
  return true;
}

bool Dialog::comboKey(Control& c, uint16_t key) {
  int n = static_cast<int>(c.items.size());
  auto take = [&](int index) {
    c.listSelection = index;
    c.text = c.items[static_cast<size_t>(index)];
    c.cursor = c.text.size();
  };
  if (key == kAltDown || key == kF4) {
    c.listOpen = true;
    c.listSelection = -1;
    // The search runs to the end, so among equal entries the last is selected. Without a match the
    // first entry is.
    for (int i = 0; i < n; ++i)
      if (sameAnsiText(c.items[static_cast<size_t>(i)], c.text)) c.listSelection = i;
    if (c.listSelection < 0 && n > 0) c.listSelection = 0;
  } else if (key == kUp && n > 0) {
    // With nothing selected (-1) both Up and Down take entry 0; at either end the same entry is
    // taken again.
    take(c.listSelection > 0 ? c.listSelection - 1 : 0);
  } else if (key == kDown && n > 0) {
    take(c.listSelection + 1 < n ? c.listSelection + 1 : n - 1);
  } else if (key == kLeft) {
    if (c.cursor > 0) --c.cursor;
  } else if (key == kRight) {
    if (c.cursor < c.text.size()) ++c.cursor;
  } else if (key == kHome) {
    c.cursor = 0;
  } else if (key == kEnd) {
    c.cursor = c.text.size();
  } else if (key == kBackspace) {
    if (c.cursor > 0) c.text.erase(--c.cursor, 1);
  } else if (key == kDel) {
    if (c.cursor < c.text.size()) c.text.erase(c.cursor, 1);
  } else if (uint8_t ch = typedChar(key); ch != 0 && key != kEnter && key != kEsc && key != kTab) {
    // The key carries a CP437 character but the text is ANSI, so it is converted before it goes in
    // at the cursor.
    c.text.insert(c.cursor++, cp437ToAnsi(std::string(1, static_cast<char>(ch))));
  } else {
    // False hands the key back to HandleKey, which is how Alt+letter still works from the edit
    // field.
    return false;
  }
  Invalidate();
  return true;
}

void Dialog::HandleKey(uint16_t key) {
  Control* focused = focus_ < 0 ? nullptr : &controls_[static_cast<size_t>(focus_)];
  // An open list comes before everything else, so that Esc closes the list and not the dialog, and
  // Enter takes an entry and does not press the default button.
  if (focused && focused->kind == ControlKind::ComboBox && focused->listOpen) {
    listKey(*focused, key);
    return;
  }
  if (key == kTab) return moveFocus(1);
  if (key == kShiftTab) return moveFocus(-1);
  if (key == kEsc) return command(IDCANCEL);
  if (key == kAltF4) {
    // The procedure sees WM_CLOSE first and can keep the dialog open by returning true; only false
    // leads on to IDCANCEL.
    if (tmpl_.closeInSystemMenu && proc_ && !proc_(*this, WM_CLOSE, 0)) command(IDCANCEL);
    return;
  }
  if (key == kEnter) {
    if (focused && focused->kind == ControlKind::PushButton) return command(focused->tmpl.id);
    for (const Control& c : controls_)
      if (c.isDefault && c.enabled) return command(c.tmpl.id);
    return command(IDOK);
  }
  // Tab, Esc and Enter were dealt with above, so they keep their dialog meaning while the focus is
  // in the edit field.
  if (focused && focused->kind == ControlKind::ComboBox && comboKey(*focused, key)) return;
  if (focused && focused->button()) {
    if (key == kSpace) {
      if (focused->kind == ControlKind::CheckBox) focused->checked = !focused->checked;
      return command(focused->tmpl.id);
    }
    if (key == kUp || key == kLeft) return moveFocus(-1);
    if (key == kDown || key == kRight) return moveFocus(1);
  }
  char letter = altLetter(key);
  if (!letter && !(focused && focused->kind == ControlKind::ComboBox)) {
    uint8_t ch = typedChar(key);
    if (ch) letter = ansiUpper(cp437ToAnsi(std::string(1, static_cast<char>(ch))))[0];
  }
  if (letter) mnemonic(letter);
}

}  // namespace lx::win
