// TContainer: a visual that owns a ring of children, keeps one of them focused, hands
// events to them in three phases and runs a modal loop. A container owns its children and
// destroys them with itself. Every container pushes itself onto the top-container chain
// when it is created and leaves it when it is destroyed.
//
// The ring: LastChild->NextSibling is the first child; the first child is the front one
// (it gets a mouse event first and may cover later ones).
#pragma once

#include <functional>

#include "toolkit/visual.h"

namespace lx {

class TContainer : public TVisual {
 public:
  explicit TContainer(const TRect& bounds);
  // Destroys the children from last to first, leaves the top-container chain and
  // restores the help context that was current when the container was created.
  ~TContainer() override;

  void Dispatch(EventRec& ev) override;
  bool CanClose(Word command) override;
  Word RunModal() override;
  void Paint() override;
  void RepaintIfNeeded() override;
  void StoreData() override;
  void OnUnhandled(EventRec& ev) override;
  void MarkRepaint() override;

  // Places `child` in front of `before` (as the new first child when `before` is nil),
  // with voCenterX / voCenterY / voFullWidth applied. Nil does nothing.
  void AddChild(TVisual* child, TVisual* before = nullptr);
  // Places `child` behind the last child.
  void AppendChild(TVisual* child);
  // Hides and unlinks `child` (not destroyed: the caller owns it again).
  void RemoveChild(TVisual* child);
  void FocusChild(TVisual* child);
  // Moves the focus to the next (previous) visible, enabled, selectable child.
  void FocusNext(bool forward);

  TVisual* FirstChild() const;
  // The child after `v` in ring order, nil after the last child.
  TVisual* ChildAfter(const TVisual* v) const;
  int ChildCount() const;
  void ForEachChild(const std::function<void(TVisual&)>& fn) const;
  // The visual at the end of the focus chain (this container when nothing is focused).
  TVisual* DeepestFocused();
  // True while the container destroys its children (nothing is redrawn then).
  bool Dying() const { return dying_; }

  TVisual* LastChild = nullptr;
  TVisual* Focused = nullptr;
  TContainer* PrevTopWin = nullptr;
  Byte Stage = 0;  // 0 focused, 1 pre-process, 2 post-process
  Word SavedHelp = 0;

 protected:
  // Destroys every child now (windows do it before they restore the screen).
  void DestroyChildren();
  // A phase of the focused-kind distribution.
  void DeliverPhase(EventRec& ev, Word option);
  void DeliverTo(TVisual* child, EventRec& ev);

 private:
  void Unlink(TVisual* child);
  bool dying_ = false;
};

// The container created last and not yet destroyed.
TContainer* TopContainer();

}  // namespace lx
