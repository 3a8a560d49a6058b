/*
 * Runs a framed modal window with title, label bar and optional scroll marks. Open lets Place
 * settle size and position once, opens the frame and draws all layers with DrawWhole. Later passes
 * through RepaintIfNeeded redraw only what the flags ask for. In Dispatch, bound keys turn into
 * posted commands, while other events go to TContainer and then to the window's own handlers.
 * OnCommand maps the standard commands to operations such as Search and Print, which do nothing
 * here.
 */
#include "toolkit/window.h"

#include <algorithm>

#include "shared/strings.h"
#include "toolkit/box_symbols.h"
#include "toolkit/colours.h"
#include "toolkit/commands.h"
#include "toolkit/event_queue.h"
#include "toolkit/screen.h"
#include "toolkit/window_picture.h"

namespace lx {

std::function<void(TWin&)> ServiceMenuHook;

namespace {

constexpr int kScreenWidthForCentre = 79;
constexpr int kScreenHeightForCentre = 24;

}  // namespace

TWin::TWin(int width, int height) : TContainer(TRect{0, 0, width, height}) {
  // vsModal makes Finish stop at this window and store the result here.
  StateBits |= vsModal | vsSelected;
  LabelBar = new TLabelBar(1, height - 1, width - 2);
  LabelBar->SetLabels(NewCancelLabel());
  AppendChild(LabelBar);
}

TWin::~TWin() {
  DestroyChildren();
  // Bar and scroll marks are children and are left to DestroyChildren; their pointers are just
  // cleared.
  LabelBar = nullptr;
  VScroll = HScroll = nullptr;
  if (frame_) CloseFrame(frame_);
  for (THeapStr& part : TitleParts) DisposeHeapStr(part);
}

void TWin::Search() {}
void TWin::Print() {}
void TWin::Parameters() {}
void TWin::WindowOperation() {}
void TWin::PaintContents() {}

String TWin::Title() const {
  String t;
  for (const THeapStr& part : TitleParts) t.append(GetHeapStr(part));
  return t;
}

void TWin::ApplyTitleWidth() {
  if (!(WinFlags & wfTitleWidth) || IsOpen()) return;
  int len = static_cast<int>(VisibleLength(Title()));
  // The needed width is always even: a title of 10 cells needs 16 columns, one of 11 needs 18.
  int need = len + 6 + (len % 2);
  Width = static_cast<int16_t>(std::min(std::max<int>(Width, need), kScreenColumns));
}

void TWin::SetTitle(std::string_view text) {
  String plain;
  Word help = 0;
  if (SplitHelpContext(text.substr(0, kMaxTitle), plain, help)) HelpContext = help;
  std::string_view p = plain;
  size_t br = p.find(kLineSeparator);
  // A line separator splits the title over the first two parts. The third, reachable through
  // SetTitlePart, stays as it was.
  if (br == std::string_view::npos) {
    SetHeapStr(TitleParts[0], p.substr(0, kMaxTitlePart));
    SetHeapStr(TitleParts[1], {});
  } else {
    SetHeapStr(TitleParts[0], LineOf(p, 1).str().substr(0, kMaxTitlePart));
    SetHeapStr(TitleParts[1], LineOf(p, 2).str().substr(0, kMaxTitlePart));
  }
  ApplyTitleWidth();
  WinFlags |= wfTitleChanged;
}

void TWin::SetTitlePart(int n, std::string_view text) {
  if (n < 0 || n > 2) return;
  text = text.substr(0, kMaxTitlePart);
  // An equal text sets no wfTitleChanged and so causes no title redraw.
  if (GetHeapStr(TitleParts[n]) == text) return;
  SetHeapStr(TitleParts[n], text);
  ApplyTitleWidth();
  WinFlags |= wfTitleChanged;
}

// Binding a key again replaces its command, so there is one entry per key. Command 0 equals no
// binding, since BoundCommand returns 0 for unknown keys.
void TWin::BindKey(Word key, Word command) {
  for (auto& [k, cmd] : bindings_) {
    if (k == key) {
      cmd = command;
      return;
    }
  }
  bindings_.emplace_back(key, command);
}

Word TWin::BoundCommand(Word key) const {
  for (const auto& [k, cmd] : bindings_)
    if (k == key) return cmd;
  return 0;
}

void TWin::Place() {
  if (placed_) return;
  placed_ = true;
  PictureImage picture;
  if (Picture && LoadPicture(Picture, picture)) {
    // The picture's title is used only when the window has none; this must precede the width
    // calculation below.
    if (Title().empty()) SetTitle(picture.title);
    BoxIcon = picture.boxKind;
  }
  int titleLen = static_cast<int>(VisibleLength(Title()));
  Width =
      static_cast<int16_t>(std::clamp<int>(std::max<int>(Width, titleLen + 6), 2, kScreenColumns));
  Height = static_cast<int16_t>(std::clamp<int>(Height, 2, kScreenRows));
  int x = Left, y = Top;
  if (HasOption(voCascade)) {
    x = CascadePos.x;
    y = CascadePos.y;
    TPoint o;
    int w = kScreenWidthForCentre, h = kScreenHeightForCentre;
    if (PrevTopWin) {
      o = PrevTopWin->AbsoluteOrigin();
      w = PrevTopWin->Width;
      h = PrevTopWin->Height;
    }
    // Centres over the previous window, rounding an odd gap up: origin 10, width 40 and own Width
    // 21 give 10 + 20 / 2 = 20.
    if (HasOption(voCenterX)) x = o.x + (w - Width + 1) / 2;
    if (HasOption(voCenterY)) y = o.y + (h - Height + 1) / 2;
  } else {
    if (HasOption(voCenterX)) x = (kScreenColumns - Width) / 2;
    if (HasOption(voCenterY)) y = (kScreenRows - Height) / 2;
  }
  Left = static_cast<int16_t>(x);
  Top = static_cast<int16_t>(y);
  // The previous window may overwrite Left and Top while handling this, so it comes after they are
  // set and before they are limited to the screen.
  if (HasOption(voAnnounce)) SendTo(PrevTopWin, evCommand, cmAnnounce, this);
  // 0 stands for "no position given" and is replaced by the centre.
  if (Left == 0) Left = static_cast<int16_t>((kScreenColumns - Width) / 2);
  if (Top == 0) Top = static_cast<int16_t>((kScreenRows - Height) / 2);
  // Clamp inside the screen; a window of 79 or 80 columns (or 24, 25 rows) starts at 0.
  int left = std::max<int>(Left, 1), top = std::max<int>(Top, 1);
  // Width 60 at column 30 would end at 90, so it moves to 19. Width 80 gives -1, which is raised
  // to 0 below.
  if (left + Width > kScreenWidthForCentre) left = kScreenWidthForCentre - Width;
  if (top + Height > kScreenHeightForCentre) top = kScreenHeightForCentre - Height;
  Left = static_cast<int16_t>(std::max(left, 0));
  Top = static_cast<int16_t>(std::max(top, 0));
  if (LabelBar) {
    LabelBar->Top = static_cast<int16_t>(Height - 1);
    LabelBar->Width = static_cast<int16_t>(HScroll ? std::min(23, Width - 2) : Width - 2);
  }
}

void TWin::Open() {
  if (IsOpen()) return;
  Place();
  frame_ = OpenFrame(Left, Top, Width, Height, Colors.Window);
  // Position is read back from the frame, so drawing and mouse tests agree with where it really
  // is.
  Left = static_cast<int16_t>(frame_->x);
  Top = static_cast<int16_t>(frame_->y);
  WinFlags |= wfFrameOpen;
  // The next cascading window starts here: after one at (10, 5), at (13, 7).
  CascadePos = {Left + 3, Top + 2};
  DrawWhole();
}

// Paints from back to front: frame, blanks, picture, title, contents, children and finally the box
// icon, so later layers overwrite earlier ones.
void TWin::DrawWhole() {
  StateBits &= static_cast<Word>(~vsRepaint);
  DrawFrameLines(*frame_, Colors.Window);
  String blank = Spaces(static_cast<size_t>(std::max(Width - 2, 0)));
  for (int row = 1; row < Height - 1; ++row) WriteText(1, row, NormalAttr, blank);
  PictureImage picture;
  if (Picture && LoadPicture(Picture, picture)) DrawPicture(picture, Left, Top, Width, Height);
  DrawTitle();
  PaintContents();
  TContainer::MarkRepaint();
  // MarkRepaint, needed to redraw the children, also flags the window itself; left set, the flag
  // would cause another full redraw.
  StateBits &= static_cast<Word>(~vsRepaint);
  TContainer::Paint();
  DrawBoxIcon();
}

void TWin::DrawTitle() {
  WinFlags &= static_cast<Word>(~wfTitleChanged);
  if (!IsOpen()) return;
  size_t inner = static_cast<size_t>(std::max(Width - 2, 0));
  WriteMarkedText(1, 0, Colors.WinHead, CutVisible(CenterStr(Title(), inner), inner));
  // Written after the title, which fills the whole inner row. OnMouse gives these two corners the
  // effect of Esc and F1.
  WriteCharsAt(1, 0, "\xF0");
  WriteCharsAt(Width - 2, 0, "?");
}

bool TWin::BoxIconFits() const {
  return IsOpen() && Width >= kSymbolLeft + kSymbolWidth + 2 &&
         Height >= kSymbolTop + kSymbolHeight + 2;
}

void TWin::DrawBoxIcon() {
  if (IsBoxSymbol(BoxIcon) && BoxIconFits())
    DrawBoxSymbol(BoxIcon, Left + kSymbolLeft, Top + kSymbolTop);
}

void TWin::Paint() {
  if (!IsOpen())
    Open();
  else
    DrawWhole();
}

void TWin::RepaintIfNeeded() {
  if (!Exposed()) return;
  // The first pass over a visible window opens it through Paint.
  if (!IsOpen() || HasState(vsRepaint)) {
    Paint();
    return;
  }
  if (WinFlags & wfTitleChanged) DrawTitle();
  TContainer::Paint();
}

TScrollMark* TWin::AddVScroll(int top, int length) {
  // A second call returns the existing mark and ignores its arguments.
  if (VScroll) return VScroll;
  VScroll = new TScrollMark(Width - 1, top, length, true);
  AddChild(VScroll);
  WinFlags |= wfVScroll;
  return VScroll;
}

TScrollMark* TWin::AddHScroll() {
  if (HScroll) return HScroll;
  // The label bar keeps columns 1 to 23. At Width 60 the mark covers 24 to 58, leaving the corner
  // free.
  HScroll = new TScrollMark(24, Height - 1, std::max(Width - 25, 0), false);
  AddChild(HScroll);
  WinFlags |= wfHScroll;
  if (LabelBar) LabelBar->Width = static_cast<int16_t>(std::min(23, Width - 2));
  return HScroll;
}

void TWin::SetUpLabelBar() {
  // An existing F1 label wins, and a repeated RunModal adds no second one.
  if (!LabelBar || !(WinExtra & weBindF1) || LabelBar->LabelForKey(KF1)) return;
  LabelBar->AddLabel(NewLabel("", KF1, cmServiceMenu), LabelBar->Count());
}

void TWin::SetUpMenuKeys() {
  if (WinExtra & weBindAltQM) BindKey(AltQM, cmSearch);
  if (WinExtra & weBindAltP) BindKey(AltP, cmParameters);
  if (WinFlags & wfBindAltD) BindKey(AltD, cmPrint);
}

Word TWin::RunModal() {
  if (!(WinFlags & wfNoLabelSetup)) SetUpLabelBar();
  if (!(WinFlags & wfNoMenuSetup)) SetUpMenuKeys();
  return TContainer::RunModal();
}

void TWin::Dispatch(EventRec& ev) {
  if (ev.kind() == evKeyDown) {
    if (Word cmd = BoundCommand(ev.key())) {
      PostCommand(cmd);
      // Cleared, so neither the container nor the handlers see a key that became a command.
      ev.clear();
      return;
    }
  }
  // A label held down is let go once the mouse moves or is released outside the bar.
  if ((ev.kind() & (evMouseUp | evMouseMove)) && LabelBar &&
      !LabelBar->ContainsAbsolute(ev.posX(), ev.posY()))
    LabelBar->ReleasePress();
  TContainer::Dispatch(ev);
  // An event the container has marked handled has kind evNothing and matches no handler here.
  HandleByKind(ev);
}

void TWin::OnKey(EventRec&) {}

void TWin::OnMouse(EventRec& ev) {
  if (ev.kind() != evMouseUp) return;
  int x = ev.posX(), y = ev.posY();
  if (!ContainsAbsolute(x, y)) {
    if (!CanClose(cmCancel)) return;
    // Copied before MarkHandled wipes the kind. The release is posted again, so it is still
    // waiting when this window has finished.
    EventRec again = ev;
    MarkHandled(ev);
    PostEvent(again);
    Finish(cmCancel);
    return;
  }
  if (y != Top) return;
  int col = x - Left;
  // Three columns at each end of the top row react: at Width 40, columns 0 to 2 and 37 to 39.
  if (col <= 2) {
    MarkHandled(ev);
    PostKey(KESC);
  } else if (col >= Width - 3) {
    MarkHandled(ev);
    PostKey(KF1);
  }
}

void TWin::CloseWindowStack(Word cmd) {
  if (!CanClose(cmd)) return;
  // Posted again before finishing, so the command outlives this window and can close the next one.
  // A refusal by CanClose ends the chain.
  PostCommand(cmd);
  Finish(cmd);
}

void TWin::OnCommand(EventRec& ev) {
  Word cmd = ev.command();
  switch (cmd) {
    case cmServiceMenu:
      MarkHandled(ev);
      if (ServiceMenuHook) ServiceMenuHook(*this);
      break;
    case cmSearch:
      MarkHandled(ev);
      Search();
      break;
    case cmPrint:
      MarkHandled(ev);
      Print();
      break;
    case cmParameters:
      MarkHandled(ev);
      Parameters();
      break;
    case cmWindowOp:
      MarkHandled(ev);
      WindowOperation();
      break;
    case cmCloseStack:
    case cmCloseAll:
      MarkHandled(ev);
      CloseWindowStack(cmd);
      break;
    case cmCloseToBottom:
      MarkHandled(ev);
      // The window on the bottom frame neither closes nor passes the command on, so the chain
      // stops there.
      if (frame_ && frame_ != BottomFrame()) CloseWindowStack(cmd);
      break;
    default:
      TContainer::OnCommand(ev);
  }
}

}  // namespace lx
