// Containers: the child ring, focus, the three-phase distribution, the modal loop, the
// global key table with the command guard, the top-container chain and the idle slot.
#include <string>
#include <vector>

#include "tk_fixture.h"
#include "toolkit/visual.h"

namespace lx {
namespace {

using Log = std::vector<std::string>;

// A selectable visual that writes "name:kind" to a shared log for each event it receives, so a
// test can compare the order of delivery. The log is held by reference, so it must still exist
// whenever an event arrives.
class Probe : public TVisual {
 public:
  Probe(std::string name, TRect r, Log& log, bool handles = false)
      : TVisual(r), name_(std::move(name)), log_(log), handles_(handles) {
    OptionBits |= voSelectable;
  }
  void OnKey(EventRec& ev) override { note(ev, "key"); }
  void OnCommand(EventRec& ev) override { note(ev, "cmd"); }
  void OnMouse(EventRec& ev) override { note(ev, "mouse"); }
  // 0 means that no key finishes the probe.
  Word finishOn = 0;  // a key that makes the probe finish with finishWith
  Word finishWith = 0;

 private:
  void note(EventRec& ev, const char* what) {
    log_.push_back(name_ + ":" + what);
    if (finishOn && ev.kind() == evKeyDown && ev.key() == finishOn) {
      // Finish hands the result to the modal owner; marking the event handled keeps the key from
      // travelling on.
      Finish(finishWith);
      MarkHandled(ev);
    }
    // Such a probe takes events of every kind it is given, after logging them.
    if (handles_) MarkHandled(ev);
  }
  std::string name_;
  Log& log_;
  bool handles_;
};

class DispatchTest : public TkTest {};

TEST_F(DispatchTest, FocusedKindsGoToPreThenFocusedThenPost) {
  Log log;
  TContainer c({0, 0, 40, 10});
  auto* post = new Probe("post", {0, 0, 5, 1}, log);
  post->OptionBits |= voPostProcess;
  auto* focused = new Probe("focused", {0, 1, 5, 2}, log);
  auto* pre = new Probe("pre", {0, 2, 5, 3}, log);
  pre->OptionBits |= voPreProcess;
  auto* other = new Probe("other", {0, 3, 5, 4}, log);
  // The ring order is post, focused, pre, other, and differs on purpose from the expected delivery
  // order: the phase decides, not the position. The last one is in no phase and must stay out of
  // the log.
  for (Probe* v : {post, focused, pre, other}) c.AppendChild(v);
  c.FocusChild(focused);

  EventRec key = EventRec::keyDown(KF5);
  c.Dispatch(key);
  EXPECT_EQ(log, (Log{"pre:key", "focused:key", "post:key"}));
  EXPECT_EQ(key.kind(), evKeyDown);  // nobody handled it

  log.clear();
  // Commands travel the same three phases as keys.
  EventRec cmd = EventRec::message(evCommand, 300);
  c.Dispatch(cmd);
  EXPECT_EQ(log, (Log{"pre:cmd", "focused:cmd", "post:cmd"}));
}

TEST_F(DispatchTest, HandledEventStopsAndAcceptMaskFilters) {
  Log log;
  TContainer c({0, 0, 40, 10});
  auto* pre = new Probe("pre", {0, 0, 5, 1}, log, true);
  pre->OptionBits |= voPreProcess;
  auto* focused = new Probe("focused", {0, 1, 5, 2}, log);
  c.AppendChild(pre);
  c.AppendChild(focused);
  c.FocusChild(focused);
  EventRec key = EventRec::keyDown(KF5);
  c.Dispatch(key);
  EXPECT_EQ(log, (Log{"pre:key"}));
  // Handling turns the event into evNothing, which is why the focused child never gets to see it.
  EXPECT_EQ(key.kind(), evNothing);
  EXPECT_EQ(key.infoPtr(), pre);  // MarkHandled names the handler

  log.clear();
  // The mask is replaced, not extended, so commands are all that is left; the key passes this
  // child by and reaches the focused one.
  pre->AcceptMask = evCommand;  // no longer takes keys
  EventRec again = EventRec::keyDown(KF5);
  c.Dispatch(again);
  EXPECT_EQ(log, (Log{"focused:key"}));
}

TEST_F(DispatchTest, MouseGoesToTheFrontVisualUnderTheMouse) {
  Log log;
  // Mouse positions are absolute while children's bounds are relative to this origin: (16, 5) is
  // (6, 0) inside the container, which lies in both the front and the back child.
  TContainer c({10, 5, 50, 15});
  auto* back = new Probe("back", {0, 0, 20, 5}, log);
  auto* front = new Probe("front", {5, 0, 10, 2}, log);
  auto* disabled = new Probe("disabled", {0, 6, 20, 7}, log);
  disabled->StateBits |= vsDisabled;
  c.AppendChild(back);
  c.AddChild(front);  // nil `before`: the new first child, in front
  c.AppendChild(disabled);
  ASSERT_EQ(c.FirstChild(), front);

  struct Case {
    int x, y;
    Log expected;
    bool handledByClick;
  } cases[] = {
      {16, 5, {"front:mouse"}, true},  // covered by front: only front
      {11, 8, {"back:mouse"}, true},
      {12, 11, {}, false},  // disabled: falls through, unhandled
      {45, 14, {}, false},  // over no child
  };
  for (const Case& k : cases) {
    log.clear();
    // Without this a child selected by an earlier case would receive the first press at once, and
    // the check for an empty log would fail.
    front->StateBits &= static_cast<Word>(~vsSelected);
    back->StateBits &= static_cast<Word>(~vsSelected);
    EventRec ev = EventRec::mouse(evMouseDown, 1, false, static_cast<int16_t>(k.x),
                                  static_cast<int16_t>(k.y));
    c.Dispatch(ev);
    EXPECT_EQ(log.size(), 0u) << "the selecting click is cleared without voFirstClick";
    // A press that only selects still counts as handled; one that hits a disabled child or empty
    // space stays unhandled.
    EXPECT_EQ(ev.kind() == evNothing, k.handledByClick) << k.x << "," << k.y;
    // Now selected: the next press reaches the visual.
    EventRec second = EventRec::mouse(evMouseDown, 1, false, static_cast<int16_t>(k.x),
                                      static_cast<int16_t>(k.y));
    c.Dispatch(second);
    EXPECT_EQ(log, k.expected) << k.x << "," << k.y;
  }
  EXPECT_FALSE(disabled->HasState(vsSelected));
}

TEST_F(DispatchTest, FocusChangesSendBroadcastsToTheOwner) {
  // Notes each broadcast before passing the event on, so the normal distribution still takes
  // place.
  struct Owner : TContainer {
    using TContainer::TContainer;
    void Dispatch(EventRec& ev) override {
      if (ev.kind() == evBroadcast) seen.push_back(ev.command());
      TContainer::Dispatch(ev);
    }
    std::vector<Word> seen;
  } owner({0, 0, 20, 5});
  Log log;
  auto* a = new Probe("a", {0, 0, 5, 1}, log);
  auto* b = new Probe("b", {0, 1, 5, 2}, log);
  auto* hidden = new Probe("hidden", {0, 2, 5, 3}, log);
  hidden->StateBits &= static_cast<Word>(~vsVisible);
  owner.AppendChild(a);
  owner.AppendChild(b);
  owner.AppendChild(hidden);
  owner.FocusChild(a);
  owner.FocusChild(b);
  // The first call only reports a gaining focus; the second reports a losing it and then b gaining
  // it. Appending the children adds no entry.
  EXPECT_EQ(owner.seen, (std::vector<Word>{cmFocused, cmUnfocused, cmFocused}));
  EXPECT_FALSE(a->HasState(vsSelected) || a->HasState(vsFocused));
  EXPECT_TRUE(b->HasState(vsSelected | vsFocused));
  owner.FocusNext(true);  // skips the hidden child, wraps to a
  EXPECT_EQ(owner.Focused, a);
  // Backwards from a, the walk wraps to the end of the ring, passes the hidden child and stops at
  // b.
  owner.FocusNext(false);
  EXPECT_EQ(owner.Focused, b);
}

TEST_F(DispatchTest, AddChildPlacesAndRemoveChildUnlinks) {
  TContainer c({0, 0, 40, 10});
  Log log;
  auto* centred = new Probe("c", {0, 0, 10, 2}, log);
  centred->OptionBits |= voCenterX | voCenterY;
  auto* full = new Probe("f", {0, 0, 3, 1}, log);
  full->OptionBits |= voFullWidth;
  c.AppendChild(centred);
  c.AddChild(full, centred);  // in front of `centred`
  c.AddChild(nullptr);        // nothing happens
  // Centred on adding: (40 - 10) / 2 = 15 across and (10 - 2) / 2 = 4 down.
  EXPECT_EQ(centred->Left, 15);
  EXPECT_EQ(centred->Top, 4);
  // The full-width option overrides the width of 3 the child was created with.
  EXPECT_EQ(full->Width, 40);
  EXPECT_EQ(c.FirstChild(), full);
  EXPECT_EQ(c.ChildAfter(full), centred);
  EXPECT_EQ(c.ChildCount(), 2);
  // Removing only unlinks the child. It remains the caller's to delete, as happens below.
  c.RemoveChild(full);
  EXPECT_EQ(full->Parent, nullptr);
  EXPECT_EQ(c.ChildCount(), 1);
  delete full;
  delete centred;  // a child's destructor takes it out of the ring
  EXPECT_EQ(c.ChildCount(), 0);
}

TEST_F(DispatchTest, AbsoluteOriginStopsAtAnAbsoluteVisual) {
  TContainer outer({10, 5, 70, 20});
  auto* inner = new TContainer({3, 2, 30, 10});
  auto* leaf = new TVisual({4, 1, 8, 2});
  outer.AppendChild(inner);
  inner->AppendChild(leaf);
  // The offsets of all owners add up: 10 + 3 + 4 = 17 across and 5 + 2 + 1 = 8 down.
  EXPECT_EQ(leaf->AbsoluteOrigin().x, 17);
  EXPECT_EQ(leaf->AbsoluteOrigin().y, 8);
  inner->OptionBits |= voAbsolute;
  // The inner position now counts from the screen's corner, so the outer offset drops out: 3 + 4 =
  // 7 and 2 + 1 = 3.
  EXPECT_EQ(leaf->AbsoluteOrigin().x, 7);
  EXPECT_EQ(leaf->AbsoluteOrigin().y, 3);
}

TEST_F(DispatchTest, SendToReturnsTheHandlerOrNil) {
  Log log;
  Probe taker("t", {0, 0, 1, 1}, log, true);
  Probe ignorer("i", {0, 0, 1, 1}, log, false);
  int datum = 0;
  // A nil target is allowed and gives nil, the same answer as a target that leaves the event
  // unhandled.
  EXPECT_EQ(SendTo(nullptr, evCommand, 300, &datum), nullptr);
  EXPECT_EQ(SendTo(&taker, evCommand, 300, &datum), &taker);
  EXPECT_EQ(SendTo(&ignorer, evCommand, 300, &datum), nullptr);
}

TEST_F(DispatchTest, RunModalEndsByFinishEnterAndCommands) {
  // Each case ends the loop in one way: through keys waiting in the input or through a posted
  // command, where 0 means that none is posted.
  struct Case {
    std::vector<Word> keys;
    Word posted;
    Word expected;
  } cases[] = {
      {{KF7}, 0, 77},         // the focused child finishes
      {{KESC, KRet}, 0, 10},  // Esc is not the container's business; Enter accepts
      {{}, cmEndModal, cmEndModal},
      {{}, cmCancel, cmCancel},
  };
  for (const Case& k : cases) {
    Log log;
    TContainer c({0, 0, 40, 10});
    c.StateBits |= vsModal;
    auto* child = new Probe("child", {0, 0, 5, 1}, log);
    child->finishOn = KF7;
    child->finishWith = 77;
    c.AppendChild(child);
    c.FocusChild(child);
    // Input has to be in place before RunModal, since the call returns only when something ends
    // the loop.
    for (Word key : k.keys) screen->key(key);
    if (k.posted) PostCommand(k.posted);
    EXPECT_EQ(c.RunModal(), k.expected);
  }
}

TEST_F(DispatchTest, CanCloseRefusalKeepsTheLoopRunning) {
  struct Picky : TContainer {
    using TContainer::TContainer;
    // The counter only moves for cmOk, because the comparison in front cuts the expression short
    // for other commands. The first Enter is refused with asked at 1, the second accepted at 2.
    bool CanClose(Word cmd) override { return cmd != cmOk || ++asked > 1; }
    int asked = 0;
  } c({0, 0, 40, 10});
  c.StateBits |= vsModal;
  screen->keys({KRet, KRet});
  EXPECT_EQ(c.RunModal(), cmOk);
  EXPECT_EQ(c.asked, 2);
}

TEST_F(DispatchTest, FinishReachesTheNearestModalOwner) {
  TContainer outer({0, 0, 40, 10});
  outer.StateBits |= vsModal;
  auto* inner = new TContainer({0, 0, 10, 5});
  auto* leaf = new TVisual({0, 0, 1, 1});
  outer.AppendChild(inner);
  inner->AppendChild(leaf);
  // The search goes up from the leaf, passes the inner container because it is not modal, and
  // leaves the result in the outer one.
  leaf->Finish(42);
  EXPECT_EQ(outer.ResultCmd, 42);
  EXPECT_EQ(inner->ResultCmd, 0);
  TVisual loose({0, 0, 1, 1});
  loose.Finish(43);  // no modal owner: dropped
  EXPECT_EQ(loose.ResultCmd, 0);
}

TEST_F(DispatchTest, GlobalKeyRunsItsCommandOnceUnderTheGuard) {
  std::vector<Word> ran;
  // The handler runs inside the modal loop that received the key. For 501 it opens a second loop,
  // so a further global key arrives while 501 is still being carried out.
  GlobalCommandHandler = [&](Word cmd) {
    ran.push_back(cmd);
    if (cmd != 501) return;
    // What 501 opens: AltC inside it does nothing, AltZ starts 502.
    TContainer inner({0, 0, 10, 5});
    inner.StateBits |= vsModal;
    // AltC stands for 501, which is busy and therefore ignored; AltZ stands for 502, which is free
    // and runs. The first Enter ends the inner loop.
    screen->keys({AltC, AltZ, KRet, KRet});  // the last Enter ends the outer loop
    inner.RunModal();
  };
  TContainer c({0, 0, 40, 10});
  c.StateBits |= vsModal;
  screen->key(AltC);
  EXPECT_EQ(c.RunModal(), cmOk);
  EXPECT_EQ(ran, (std::vector<Word>{501, 502}));
  // The guard is lifted once the handler has returned, so the command can be started again.
  EXPECT_FALSE(GlobalCommandBusy(501));

  ran.clear();
  // AltQ belongs to 513 and has no effect while that is disabled; KF1 and AltT still run 500 and
  // 531.
  SetGlobalCommandDisabled(513, true);
  screen->keys({AltQ, KF1, AltT, KRet});
  EXPECT_EQ(c.RunModal(), cmOk);
  EXPECT_EQ(ran, (std::vector<Word>{500, 531}));
}

TEST_F(DispatchTest, GlobalKeyTable) {
  struct Case {
    Word key, cmd;
  } cases[] = {{KF1, 500},     {AltC, 501}, {AltZ, 502}, {AltK, 503},    {AltA, 504}, {AltE, 506},
               {AltN, 507},    {AltX, 508}, {AltS, 509}, {ShiftF1, 510}, {AltF, 512}, {AltQ, 513},
               {CtrlF11, 514}, {AltH, 518}, {AltT, 531}, {AltB, 0},      {KRet, 0}};
  // 0 means that the key is not a global one and is left to the visuals.
  for (const Case& k : cases) EXPECT_EQ(GlobalKeyCommand(k.key), k.cmd) << std::hex << k.key;
  // Commands outside 500 ... 531 never reach the handler.
  int calls = 0;
  GlobalCommandHandler = [&](Word) { ++calls; };
  RunGlobalCommand(499);
  RunGlobalCommand(532);
  // 516 lies inside the range, although none of the keys listed above leads to it, so it is the
  // one call counted.
  RunGlobalCommand(516);
  EXPECT_EQ(calls, 1);
}

TEST_F(DispatchTest, TopContainerChainFollowsCreationOrder) {
  auto* a = new TContainer({0, 0, 1, 1});
  auto* b = new TContainer({0, 0, 1, 1});
  auto* c = new TContainer({0, 0, 1, 1});
  // The chain starts at the newest container, and each one points to the one created before it.
  EXPECT_EQ(TopContainer(), c);
  EXPECT_EQ(c->PrevTopWin, b);
  delete b;  // out of order
  // Deleting from the middle has to relink the newer neighbour; otherwise c would still point to
  // the deleted b.
  EXPECT_EQ(c->PrevTopWin, a);
  delete c;
  EXPECT_EQ(TopContainer(), a);
  delete a;
}

TEST_F(DispatchTest, HelpContextOfATitleAndItsRestore) {
  String text;
  Word help = 0;
  // The text is followed by the byte 2 and the help number, low byte first: 34 12 is 0x1234. Six
  // letters, the marker and two bytes make the length 9.
  EXPECT_TRUE(SplitHelpContext(std::string_view("Senden\x02\x34\x12", 9), text, help));
  EXPECT_EQ(text, "Senden");
  EXPECT_EQ(help, 0x1234);
  // Without a marker the text comes out whole and the result is false.
  EXPECT_FALSE(SplitHelpContext("Senden", text, help));
  EXPECT_EQ(text, "Senden");
  // A marker needs two bytes behind it; alone it is not taken as a help number.
  EXPECT_FALSE(SplitHelpContext("\x02", text, help));

  HelpContext = 7;
  {
    // The container notes the help context when it is created and puts it back when destroyed, so
    // the 99 set in between is gone afterwards.
    TContainer c({0, 0, 1, 1});
    HelpContext = 99;
  }
  EXPECT_EQ(HelpContext, 7);
}

TEST_F(DispatchTest, IdleSlotRunsWhileWaitingWithoutSpinning) {
  int idle = 0;
  IdleHook = [&] { ++idle; };
  TContainer c({0, 0, 40, 10});
  c.StateBits |= vsModal;
  // The Enter key arrives only after this second, so the loop has to wait and the idle hook gets
  // its turn.
  screen->pause(std::chrono::seconds(1));
  screen->key(KRet);
  uint64_t wakeupsBefore = pc::machine().host.wakeups();
  EXPECT_EQ(c.RunModal(), cmOk);
  // About one idle call per timer tick of the second waited (18.2), not a spin.
  EXPECT_GE(idle, 15);
  EXPECT_LE(idle, 40);
  // The hook count alone would not show a loop that wakes up often without calling it, so the
  // wakeups of the host are limited too.
  EXPECT_LE(pc::machine().host.wakeups() - wakeupsBefore, 60u);
}

TEST_F(DispatchTest, EventPostedByTheIdleSlotComesWithoutWaiting) {
  // Runs from within the loop's own wait, when no input is left to wake it.
  IdleHook = [] { PostCommand(cmEndModal); };
  TContainer c({0, 0, 40, 10});
  c.StateBits |= vsModal;
  pc::Micros start = pc::machine().clock().now();
  EXPECT_EQ(c.RunModal(), cmEndModal);
  // A timer tick takes about 55 ms (1000 / 18.2). Staying under 1 ms shows that the loop looks for
  // a posted event right after the hook, before it goes to sleep.
  EXPECT_LT(pc::machine().clock().now() - start, std::chrono::milliseconds(1));
}

TEST_F(DispatchTest, PendingEventComesFirstAndOnlyOnce) {
  TVisual v({0, 0, 1, 1});
  screen->key(KF3);
  PostKey(KF2);
  // There is one slot for a posted event, so KF2 is lost. KF3 was typed, waits in the input and
  // comes after the posted command.
  PostCommand(300);  // replaces the key
  EventRec ev;
  v.NextEvent(ev);
  EXPECT_EQ(ev.kind(), evCommand);
  EXPECT_EQ(ev.command(), 300);
  do v.NextEvent(ev);
  while (ev.kind() == evMouseMove);  // the pointer's first report
  EXPECT_EQ(ev.kind(), evKeyDown);
  EXPECT_EQ(ev.key(), KF3);
  // The visual keeps a copy of the event it fetched last.
  EXPECT_EQ(v.CurEvent.key(), KF3);
}

TEST_F(DispatchTest, FirstClickSelectsAndIsHandledToo) {
  Log log;
  TContainer c({0, 0, 40, 10});
  auto* v = new Probe("v", {0, 0, 10, 1}, log);
  // With this option the selecting press is delivered as well; without it the visual would see
  // only the next one.
  v->OptionBits |= voFirstClick;
  c.AppendChild(v);
  EventRec ev = EventRec::mouse(evMouseDown, 1, false, 3, 0);
  c.Dispatch(ev);
  EXPECT_TRUE(v->HasState(vsSelected | vsFocused));
  EXPECT_EQ(log, (Log{"v:mouse"}));
}

TEST_F(DispatchTest, CursorShowsOnlyOnAnUncoveredCellOfTheFocusedVisual) {
  TContainer c({10, 5, 50, 15});
  auto* field = new TVisual({2, 2, 12, 3});
  field->OptionBits |= voSelectable;
  field->StateBits |= vsCursorOn | vsInsertCursor;
  // The cursor column counts from the field's left edge: 10 + 2 + 3 = 15 on the screen, in row 5 +
  // 2 = 7.
  field->CurX = 3;
  c.AppendChild(field);
  c.FocusChild(field);
  field->PlaceCursor();
  EXPECT_TRUE(pc::machine().cursorVisible());
  EXPECT_EQ(pc::machine().cursorColumn(), 15);
  EXPECT_EQ(pc::machine().cursorRow(), 7);
  EXPECT_EQ(pc::machine().cursorShape(), CursorShapeOf(0));
  field->StateBits &= static_cast<Word>(~vsInsertCursor);  // overwrite mode
  field->PlaceCursor();
  EXPECT_EQ(pc::machine().cursorShape(), CursorShapeOf(1));

  // Covers columns 4 to 7 of the container, and the cursor's cell is column 2 + 3 = 5.
  auto* cover = new TVisual({4, 2, 8, 3});
  c.AddChild(cover);  // in front of the field
  field->PlaceCursor();
  EXPECT_FALSE(pc::machine().cursorVisible());
  delete cover;
  // The field is ten cells wide, so its last valid position is 9.
  field->CurX = 10;  // outside the field
  field->PlaceCursor();
  EXPECT_FALSE(pc::machine().cursorVisible());
  // Back inside the field, so that the hidden owner is the only reason left for the cursor to stay
  // off.
  field->CurX = 0;
  c.StateBits &= static_cast<Word>(~vsVisible);  // an owner is hidden
  field->PlaceCursor();
  EXPECT_FALSE(pc::machine().cursorVisible());
}

TEST_F(DispatchTest, HidingAChildUncoversItsOwner) {
  TContainer c({0, 0, 40, 10});
  auto* a = new TVisual({0, 0, 5, 1});
  auto* b = new TVisual({0, 1, 5, 2});
  c.AppendChild(a);
  c.AppendChild(b);
  // Clears the repaint marks, so the ones found below come from the state changes alone.
  c.RepaintIfNeeded();
  EXPECT_FALSE(a->HasState(vsRepaint) || b->HasState(vsRepaint));
  // The child cannot paint what lay behind it, so hiding it marks the owner and, through it, the
  // remaining children.
  a->ChangeState(vsVisible, false);
  EXPECT_TRUE(c.HasState(vsRepaint));
  EXPECT_TRUE(b->HasState(vsRepaint));  // the owner repaints all that is left
  a->ChangeState(vsVisible, true);
  EXPECT_TRUE(a->HasState(vsRepaint));
}

// A tilde switches highlighting and takes up no cell. The byte 1 makes the next character literal,
// so "a", 1, "~" fills two cells with three bytes. A zero byte and an attribute open a run, and a
// further zero byte closes it.
TEST_F(DispatchTest, CutVisibleKeepsMarkupAndCountsCells) {
  // Texts containing zero bytes are given with their length, because a view made from the bare
  // literal would end at the first zero.
  struct Case {
    std::string_view in;
    size_t columns;
    std::string_view out;
  } cases[] = {
      {"~F10~-Senden", 3, "~F10~"},
      {"~F10~-Senden", 4, "~F10~-"},
      {"abc", 10, "abc"},
      {std::string_view("a\x01~b", 4), 2, std::string_view("a\x01~", 3)},
      {std::string_view("\0\x4E"
                        "ab\0c",
                        6),
       1,
       std::string_view("\0\x4E"
                        "a",
                        3)},
  };
  // The first case counts F, 1 and 0 as its three cells and still keeps the closing tilde, so the
  // highlight does not run on into text appended later.
  for (const Case& k : cases) EXPECT_EQ(std::string_view(CutVisible(k.in, k.columns)), k.out);
  // Dropping shown cells keeps a highlight or a run that is on.
  Case drops[] = {
      {"~F10~-Senden", 1, "~10~-Senden"},
      {"~F10~-Senden", 4, "Senden"},
      {std::string_view("\0\x4E"
                        "abc\0d",
                        7),
       2,
       std::string_view("\0\x4E"
                        "c\0d",
                        5)},
      {"ab", 5, ""},
  };
  // Dropping only the F leaves the opening tilde, as "10" is still highlighted. Dropping four
  // cells passes both tildes, so neither remains. In the third case a and b go, while the start of
  // the run stays in front of the c.
  for (const Case& k : drops) EXPECT_EQ(std::string_view(DropVisible(k.in, k.columns)), k.out);
}

}  // namespace
}  // namespace lx
