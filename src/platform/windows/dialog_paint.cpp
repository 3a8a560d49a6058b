// How the dialogs look on the text screen: a caption bar (with the system menu box when
// the dialog has a Close entry), a frame, and each control in its cells.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/windows/dialog.h"
#include "platform/windows/dialog_control.h"

namespace lx::win {

namespace {

// The high four bits of an attribute are the background and the low four the foreground; both of
// these share background 7 with kClientAttr.
constexpr uint8_t kDisabledAttr = 0x78;
constexpr uint8_t kDefaultAttr = 0x7F;
constexpr uint8_t kArrowDown = 0x19;
constexpr uint8_t kSystemMenu = 0xF0;

// The text broken into lines: at line feeds (a CR before one is dropped) and, where a
// line is wider than `width`, at the last blank that lets it fit.
std::vector<std::string> wrapText(const std::string& text, int width) {
  std::vector<std::string> lines;
  size_t pos = 0;
  // The test includes pos == size, so an empty text gives one empty line and a text ending in a
  // line feed gives an empty last line.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    while (width > 0 && labelWidth(line) > width) {
      // The search starts at index `width` itself, because a blank just past the edge still lets
      // the full width be used. At width 5 "Hello world" breaks at index 5 into "Hello" and
      // "world".
      size_t cut = line.rfind(' ', static_cast<size_t>(width));
      // With no blank, or only a leading one, the line is cut hard at the width; a cut at 0 would
      // give an empty piece.
      if (cut == std::string::npos || cut == 0) cut = static_cast<size_t>(width);
      lines.push_back(line.substr(0, cut));
      line = line.substr(cut < line.size() && line[cut] == ' ' ? cut + 1 : cut);
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return lines;
}

void setCursor(int x, int y) {
  pc::Regs pos;
  pos.ax = 0x0200;
  pos.dx = static_cast<uint16_t>((y << 8) | x);
  pc::machine().interrupt(0x10, pos);
  pc::Regs shape;
  shape.ax = 0x0100;
  shape.cx = 0x0607;
  pc::machine().interrupt(0x10, shape);
}

}  // namespace

void Dialog::paint() {
  bool active = enabled_;
  // The list runs back to front, so this walks from the front-most dialog down to this one. An
  // enabled dialog in front takes the active look away.
  for (auto it = OpenDialogs().rbegin(); it != OpenDialogs().rend() && *it != this; ++it)
    if ((*it)->Enabled()) active = false;
  Painter win(window_);
  win.fill({0, 0, window_.w, window_.h}, kClientAttr);
  win.frame({0, 0, window_.w, window_.h}, kClientAttr);
  uint8_t captionAttr = active ? kCaptionAttr : kInactiveCaptionAttr;
  // The caption is filled after the frame because it covers the frame's top row.
  win.fill({0, 0, window_.w, 1}, captionAttr);
  if (tmpl_.closeInSystemMenu) win.put(1, 0, kSystemMenu, captionAttr);
  int captionWidth = static_cast<int>(tmpl_.caption.size());
  // The caption is centred but never starts before column 3, which keeps it clear of the system
  // menu box: 10 characters in a 40 column window start at column 15.
  win.text(std::max(3, (window_.w - captionWidth) / 2), 0, tmpl_.caption, captionAttr);

  const Control* focused = focus_ < 0 ? nullptr : &controls_[static_cast<size_t>(focus_)];
  for (const Control& c : controls_)
    if (!c.listOpen) paintControl(c, active && &c == focused);
  for (const Control& c : controls_)  // an open list lies over the controls below it
    if (c.listOpen) paintControl(c, active && &c == focused);
  if (proc_) proc_(*this, WM_PAINT, 0);
  if (focused && focused->kind == ControlKind::ComboBox && active) {
    CellRect client = ClientRect();
    // The last column belongs to the arrow. This must agree with the scrolling in paintControl: at
    // width 20 the field has 19 cells, and with the cursor at 25 the text starts at character 7,
    // so the cursor stands in cell 18.
    int editWidth = std::max(1, focused->rect.w - 1);
    int shown = std::min<int>(static_cast<int>(focused->cursor), editWidth - 1);
    setCursor(client.x + focused->rect.x + shown, client.y + focused->rect.y);
  }
}

void Dialog::paintControl(const Control& c, bool focused) const {
  Painter p = ClientPainter().sub(c.rect);
  // Disabled goes before focused, so a disabled control never shows the focus colours.
  uint8_t attr = !c.enabled ? kDisabledAttr : focused ? kFocusAttr : kClientAttr;
  uint8_t hot = !c.enabled ? kDisabledAttr : focused ? kFocusHotAttr : kHotAttr;
  switch (c.kind) {
    case ControlKind::Label: {
      std::vector<std::string> lines = wrapText(c.text, p.width());
      // The low bits are a type number and are compared as a whole; SS_BLACKFRAME (7) also has the
      // bit of SS_CENTER set.
      bool centred = (c.tmpl.style & 0x0F) == SS_CENTER;
      for (size_t i = 0; i < lines.size(); ++i) {
        int x = centred ? std::max(0, (p.width() - labelWidth(lines[i])) / 2) : 0;
        p.label(x, static_cast<int>(i), lines[i], kClientAttr, kHotAttr);
      }
      break;
    }
    case ControlKind::Frame:
      p.frame({0, 0, p.width(), p.height()}, kClientAttr);
      break;
    case ControlKind::PushButton: {
      if (c.isDefault && !focused && c.enabled) attr = kDefaultAttr;
      // The four extra cells are the "< " and " >" around the label: "OK" needs 6, so in a 10 cell
      // button it starts at column 2.
      int w = labelWidth(c.text) + 4;
      int x = std::max(0, (p.width() - w) / 2), y = (p.height() - 1) / 2;
      p.text(x, y, "< ", attr);
      x = p.label(x + 2, y, c.text, attr, hot);
      p.text(x, y, " >", attr);
      break;
    }
    case ControlKind::CheckBox:
      // The box keeps the plain colour, and only the label beside it shows the focus.
      p.text(0, 0, c.checked ? "[X] " : "[ ] ", c.enabled ? kClientAttr : kDisabledAttr);
      p.label(4, 0, c.text, attr, hot);
      break;
    case ControlKind::ComboBox: {
      int editWidth = std::max(1, p.width() - 1);
      // The text scrolls just far enough to keep the cursor in the last cell of the field.
      size_t first = c.cursor >= static_cast<size_t>(editWidth) ? c.cursor - static_cast<size_t>(editWidth) + 1 : 0;
      p.fill({0, 0, editWidth, 1}, focused ? kFocusAttr : kEditAttr);
      // The start is limited to the text's length because substr throws beyond it.
      p.text(0, 0, std::string_view(c.text).substr(std::min(first, c.text.size()), static_cast<size_t>(editWidth)),
             focused ? kFocusAttr : kEditAttr);
      p.put(editWidth, 0, kArrowDown, kClientAttr);
      if (!c.listOpen) break;
      int rows = std::min<int>(static_cast<int>(c.items.size()), p.height() - 1);
      // The list scrolls so that the selection is the bottom row: with 4 rows and selection 5,
      // entries 2 to 5 show. HandleClick works out the same first entry, so both must change
      // together or a press takes the wrong one.
      int top = c.listSelection >= rows ? c.listSelection - rows + 1 : 0;
      for (int r = 0; r < rows; ++r) {
        int i = top + r;
        uint8_t a = i == c.listSelection ? kFocusAttr : kEditAttr;
        p.fill({0, r + 1, p.width(), 1}, a);
        p.text(0, r + 1, c.items[static_cast<size_t>(i)], a);
      }
      break;
    }
    case ControlKind::Custom:
      if (const ControlPaint* paint = registeredPaint(c.tmpl.className)) (*paint)(p, c.text);
      break;
  }
}

}  // namespace lx::win
