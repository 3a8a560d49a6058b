/*
 * Edits one byte of the caller's data in place through a reference, so that variable must outlive
 * the field. Keys and clicks change the byte and mark the field for repainting; Paint then builds
 * the text afresh from it.
 */
#include "toolkit/check_field.h"

#include <algorithm>

namespace lx {

namespace {

constexpr int kMaxStates = 10;

// A bool is kept as one byte holding 0 or 1; the field edits it through that byte.
static_assert(sizeof(bool) == 1);

}  // namespace

// States are held to 2 ... 10, so a value always fits into one digit.
TCheckField::TCheckField(Byte& value, int states)
    : TVisual(TRect{0, 0, kCheckFieldWidth, 1}),
      value_(value),
      states_(states < 3 ? 2 : std::min(states, kMaxStates)) {
  OptionBits |= voSelectable;
}

String TCheckField::ShownText() const {
  String s("[ ]");
  if (states_ == 2) {
    if (value_ != 0) s[1] = '\xFB';
  } else {
    // An out-of-range value is shown as the last state but not changed: 7 in a field of 4 states
    // shows "3".
    s[1] = static_cast<char>('0' + std::min<int>(value_, states_ - 1));
  }
  return s;
}

void TCheckField::Step() {
  // The sum is computed as int, so 255 does not wrap before the test; any value past the last
  // state goes to 0.
  value_ = static_cast<Byte>(value_ + 1 >= states_ ? 0 : value_ + 1);
  MarkRepaint();
}

void TCheckField::OnKey(EventRec& ev) {
  Word key = ev.key();
  if (key == KSpace) {
    MarkHandled(ev);
    Step();
  } else if (key == KDel) {
    MarkHandled(ev);
    value_ = 0;
    MarkRepaint();
  }
}

void TCheckField::OnMouse(EventRec& ev) {
  if (ev.kind() != evMouseDown) return;
  MarkHandled(ev);
  Step();
}

void TCheckField::Paint() {
  Byte attr = HasState(vsFocused) ? SelectAttr : NormalAttr;
  WriteText(0, 0, attr, ShownText());
}

TFieldRec* NewCheckField(Byte& b, int mode) {
  TFormWin* form = CurrentForm();
  if (!form) return nullptr;
  Word format = mode < 3 ? 0x1000 | kCheckFieldWidth : kCheckFieldWidth;
  return form->Attach(new TCheckField(b, mode), format, &b, 1);
}

TFieldRec* NewCheckField(bool& b) {
  return NewCheckField(reinterpret_cast<Byte&>(b), 2);
}

}  // namespace lx
