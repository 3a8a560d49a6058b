/*
 * Keeps children in a circular list, passes events and repainting down to them and runs the modal
 * loop. RunModal repaints, places the cursor, fetches an event and hands it to Dispatch; what no
 * child took goes to OnUnhandled, and a nonzero ResultCmd ends the loop once CanClose agrees.
 * Containers also form a chain through PrevTopWin, headed by a variable of this file, which the
 * constructor and destructor maintain. The child links are changed in AddChild, AppendChild and
 * Unlink, which must keep LastChild pointing into the ring or nil.
 */
#include "toolkit/container.h"

#include <vector>

#include "toolkit/commands.h"

namespace lx {

namespace {

TContainer* topContainer = nullptr;

// Copies the ring into a list, so that a callback may unlink or move children without derailing
// the walk. Callers that test Parent again skip children removed meanwhile; the listed objects
// must stay alive until the walk ends.
std::vector<TVisual*> childrenOf(const TContainer& c) {
  std::vector<TVisual*> list;
  for (TVisual* v = c.FirstChild(); v; v = c.ChildAfter(v)) list.push_back(v);
  return list;
}

}  // namespace

TContainer* TopContainer() {
  return topContainer;
}

TContainer::TContainer(const TRect& bounds) : TVisual(bounds) {
  OptionBits |= voSelectable;
  AcceptMask = 0xFFFF;
  PrevTopWin = topContainer;
  topContainer = this;
  SavedHelp = HelpContext;
}

TContainer::~TContainer() {
  // The children go first, while this container's ring and focus fields still exist for their
  // unlinking.
  DestroyChildren();
  if (topContainer == this) {
    topContainer = PrevTopWin;
  } else {
    // Destroyed out of creation order: take it out of the middle of the chain.
    for (TContainer* c = topContainer; c; c = c->PrevTopWin) {
      if (c->PrevTopWin == this) {
        c->PrevTopWin = PrevTopWin;
        break;
      }
    }
  }
  HelpContext = SavedHelp;
}

void TContainer::DestroyChildren() {
  dying_ = true;
  // The loop ends because each deleted child unlinks itself, which moves LastChild to its
  // predecessor or, for the last one left, to nil.
  while (LastChild) {
    TVisual* child = LastChild;
    delete child;  // its destructor unlinks it
  }
  dying_ = false;
}

TVisual* TContainer::FirstChild() const {
  return LastChild ? LastChild->NextSibling : nullptr;
}

TVisual* TContainer::ChildAfter(const TVisual* v) const {
  return v == LastChild ? nullptr : v->NextSibling;
}

int TContainer::ChildCount() const {
  int n = 0;
  for (TVisual* v = FirstChild(); v; v = ChildAfter(v)) ++n;
  return n;
}

void TContainer::ForEachChild(const std::function<void(TVisual&)>& fn) const {
  for (TVisual* v : childrenOf(*this))
    if (v->Parent == this) fn(*v);
}

TVisual* TContainer::DeepestFocused() {
  TVisual* v = this;
  while (auto* c = dynamic_cast<TContainer*>(v)) {
    if (!c->Focused) break;
    v = c->Focused;
  }
  return v;
}

void TContainer::AddChild(TVisual* child, TVisual* before) {
  if (!child || child == this) return;
  // A child has one parent at a time, so it leaves its old ring before its NextSibling is
  // overwritten.
  if (child->Parent) child->Parent->RemoveChild(child);
  if (child->HasOption(voCenterX)) child->Left = static_cast<int16_t>((Width - child->Width) / 2);
  if (child->HasOption(voCenterY)) child->Top = static_cast<int16_t>((Height - child->Height) / 2);
  if (child->HasOption(voFullWidth)) child->Width = Width;
  if (!LastChild) {
    child->NextSibling = child;
    LastChild = child;
  } else {
    TVisual* prev = LastChild;
    // Checking the parent guarantees that the search meets `before`; any other value leaves `prev`
    // at the last child, and the new child becomes the first.
    if (before && before->Parent == this)
      while (prev->NextSibling != before) prev = prev->NextSibling;
    child->NextSibling = prev->NextSibling;
    prev->NextSibling = child;
  }
  child->Parent = this;
  if (child->HasState(vsVisible)) child->MarkRepaint();
}

void TContainer::AppendChild(TVisual* child) {
  AddChild(child);
  // AddChild has put the child between last and first, so moving LastChild onto it turns the new
  // first child into the last without relinking.
  if (child && child->Parent == this) LastChild = child;
}

void TContainer::Unlink(TVisual* child) {
  // A child that is its own successor is the only one, so the ring becomes empty.
  if (child->NextSibling == child) {
    LastChild = nullptr;
  } else {
    TVisual* prev = child;
    while (prev->NextSibling != child) prev = prev->NextSibling;
    prev->NextSibling = child->NextSibling;
    if (LastChild == child) LastChild = prev;
  }
  if (Focused == child) {
    Focused = nullptr;
    // The bits are cleared directly, so no ChangeState override runs, unlike in FocusChild.
    child->StateBits &= static_cast<Word>(~(vsFocused | vsSelected));
  }
  child->Parent = nullptr;
  child->NextSibling = nullptr;
}

void TContainer::RemoveChild(TVisual* child) {
  if (!child || child->Parent != this) return;
  bool wasVisible = child->HasState(vsVisible);
  Unlink(child);
  if (wasVisible && !dying_) MarkRepaint();
}

void TContainer::FocusChild(TVisual* child) {
  if (child == Focused || (child && child->Parent != this)) return;
  if (TVisual* old = Focused) {
    // The old child loses the focus before the new one gains it, while Focused still names the old
    // one. An edit line writes its text back at this point, so the next field already finds it
    // stored. A nil `child` just clears the focus.
    old->ChangeState(vsFocused, false);
    old->ChangeState(vsSelected, false);
  }
  Focused = child;
  if (child) {
    child->ChangeState(vsSelected, true);
    child->ChangeState(vsFocused, true);
  }
}

void TContainer::FocusNext(bool forward) {
  std::vector<TVisual*> list = childrenOf(*this);
  int n = static_cast<int>(list.size());
  if (n == 0) return;
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (list[static_cast<size_t>(i)] == Focused) at = i;
  for (int step = 1; step <= n; ++step) {
    int i = forward ? at + step : at - step;
    // The double remainder wraps both ways, as C++ gives a negative remainder for a negative
    // index: with three children, 3 becomes 0 and -1 becomes 2. The last step returns to the
    // starting child, so the search ends even if no other one qualifies.
    i = ((i % n) + n) % n;
    TVisual* v = list[static_cast<size_t>(i)];
    if (v->HasState(vsVisible) && !v->HasState(vsDisabled) && v->HasOption(voSelectable)) {
      FocusChild(v);
      return;
    }
  }
}

void TContainer::DeliverTo(TVisual* child, EventRec& ev) {
  // The kind is tested again for each receiver, so an event that has become evNothing reaches no
  // further child.
  if (ev.kind() != evNothing && child->Parent == this && (child->AcceptMask & ev.kind()))
    child->Dispatch(ev);
}

void TContainer::DeliverPhase(EventRec& ev, Word option) {
  for (TVisual* v : childrenOf(*this))
    if (v != Focused && v->Parent == this && v->HasOption(option)) DeliverTo(v, ev);
}

void TContainer::Dispatch(EventRec& ev) {
  ClickSelect(ev);
  Word kind = ev.kind();
  if (kind & (evKeyDown | evCommand)) {
    // Keys and commands go to the pre-processing children, then the focused one, then the
    // post-processing ones; Stage tells a child which phase is running. DeliverPhase leaves out
    // the focused child, so it does not get the event twice.
    Stage = 1;
    DeliverPhase(ev, voPreProcess);
    Stage = 0;
    if (Focused) DeliverTo(Focused, ev);
    Stage = 2;
    DeliverPhase(ev, voPostProcess);
    Stage = 0;
  } else if (kind & evMouse) {
    for (TVisual* v = FirstChild(); v; v = ChildAfter(v)) {
      if (v->HasState(vsVisible) && v->ContainsAbsolute(ev.posX(), ev.posY())) {
        if (!v->HasState(vsDisabled)) DeliverTo(v, ev);
        // The first visible child under the mouse ends the search, even when disabled, so nothing
        // behind it is clicked through. Stopping here also means the live ring is not followed
        // after a handler may have changed it.
        break;
      }
    }
  } else if (kind != evNothing) {
    for (TVisual* v : childrenOf(*this)) DeliverTo(v, ev);
  }
  // This comes after delivery, so a child can consume the cancel command and keep the container
  // open.
  if (ev.kind() == evCommand && ev.command() == cmCancel && HasState(vsModal)) {
    MarkHandled(ev);
    Finish(cmCancel);
  }
}

bool TContainer::CanClose(Word command) {
  for (TVisual* v : childrenOf(*this))
    if (!v->CanClose(command)) return false;
  return true;
}

Word TContainer::RunModal() {
  ResultCmd = 0;
  for (;;) {
    RepaintIfNeeded();
    DeepestFocused()->PlaceCursor();
    NextEvent(CurEvent);
    Dispatch(CurEvent);
    if (CurEvent.kind() != evNothing) OnUnhandled(CurEvent);
    if (ResultCmd == 0) continue;
    if (CanClose(ResultCmd)) return ResultCmd;
    // A child refused to close: the result is dropped and the loop goes on.
    ResultCmd = 0;
  }
}

void TContainer::Paint() {
  for (TVisual* v : childrenOf(*this))
    if (v->Parent == this) v->RepaintIfNeeded();
}

void TContainer::RepaintIfNeeded() {
  if (!Exposed()) return;
  // The container does not test its own vsRepaint, so a child marked alone is still reached
  // through Paint. Clearing the bit first keeps a mark that is set during painting.
  StateBits &= static_cast<Word>(~vsRepaint);
  Paint();
}

void TContainer::MarkRepaint() {
  TVisual::MarkRepaint();
  for (TVisual* v = FirstChild(); v; v = ChildAfter(v)) v->MarkRepaint();
}

void TContainer::StoreData() {
  for (TVisual* v : childrenOf(*this)) v->StoreData();
}

void TContainer::OnUnhandled(EventRec& ev) {
  if (ev.kind() == evKeyDown && ev.key() == KRet) {
    MarkHandled(ev);
    Finish(cmOk);
  } else if (ev.kind() == evCommand && ev.command() == cmEndModal) {
    MarkHandled(ev);
    Finish(cmEndModal);
  } else {
    TVisual::OnUnhandled(ev);
  }
}

}  // namespace lx
