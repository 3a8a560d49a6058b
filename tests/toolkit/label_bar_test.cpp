// Key-label bars: layout with the cancel label at the right end, keys and characters
// turned into commands, pressing and releasing with the mouse, the chain operations.
#include "shared/cp437.h"
#include "tk_fixture.h"
#include "toolkit/key_labels.h"
#include "toolkit/window.h"

namespace lx {
namespace {

// Labels form a linked chain that a bar lays out, paints and searches: a matching key event is
// rewritten in place into a command event, while a mouse click posts its command as a pending
// event on release. The tests build chains with nested NewLabel calls and read back columns, cell
// attributes and events. Most use a free-standing bar; the mouse test needs an open window,
// because presses are dispatched through it.
class LabelBarTest : public TkTest {};

TEST_F(LabelBarTest, LayoutPutsTheCancelLabelAtTheRightEnd) {
  TLabelBar bar(10, 20, 40);
  bar.SetLabels(NewLabel(
      "~F10~-Senden", KF10, 101,
      NewLabel("", KF1, 102, NewCancelLabel(CancelSuffix, NewLabel("~F2~-Neu", KF2, 103)))));
  TLabelItem* send = bar.Items();
  TLabelItem* hidden = send->Next;
  TLabelItem* cancel = hidden->Next;
  TLabelItem* added = cancel->Next;
  EXPECT_EQ(bar.ColumnOf(send), 1);
  EXPECT_EQ(bar.ColumnOf(hidden), -1);  // an invisible binding takes no room
  // "ESC-Abbr." has nine characters and one column stays free behind it, so it starts at 30.
  EXPECT_EQ(bar.ColumnOf(cancel), 40 - 9 - 1);
  // The label after the cancel label continues the left group: ten columns of "F10-Senden" from
  // column 1, then two blanks, give 13.
  EXPECT_EQ(bar.ColumnOf(added), 1 + 10 + 2);
  EXPECT_EQ(bar.LabelAt(3), send);
  EXPECT_EQ(bar.LabelAt(11), nullptr);
  bar.Paint();
  EXPECT_EQ(screen->rowCp437(20).substr(10, 40),
            " F10-Senden  F2-Neu" + std::string(11, ' ') + "ESC-Abbr. ");
  // A highlighted key keeps the background of the bar and changes only the foreground.
  EXPECT_EQ(attrAt(12, 20), (Colors.Window & 0xF0) | Colors.Hell);  // "F10" highlighted
  EXPECT_EQ(attrAt(15, 20), Colors.Window);
}

TEST_F(LabelBarTest, KeysAndCharactersBecomeCommands) {
  TLabelBar bar(0, 0, 60);
  bar.SetLabels(NewLabel("~F10~-Ok", KF10, 101,
                         NewCharLabel("~J~-Ja", 'J', 12, NewCharLabel("x", '\x1B', 11))));
  // A character label looks at the low byte of the key: 0x246A and 0x244A are 'j' and 'J', and
  // both match. AltJ stays a key event.
  struct Case {
    Word key;
    Word kind;
    Word cmd;
  } cases[] = {
      {KF10, evCommand, 101}, {0x246A, evCommand, 12}, {0x244A, evCommand, 12},
      {KESC, evCommand, 11},  {AltJ, evKeyDown, 0},    {KF9, evKeyDown, 0},
  };
  for (const Case& k : cases) {
    EventRec ev = EventRec::keyDown(k.key);
    bar.OnKey(ev);
    EXPECT_EQ(ev.kind(), k.kind) << std::hex << k.key;
    if (k.kind == evCommand) {
      EXPECT_EQ(ev.command(), k.cmd);
    }
  }
}

TEST_F(LabelBarTest, ReleaseOverThePressedLabelPostsItsCommand) {
  TWin w(40, 6);
  w.Left = 10;
  w.Top = 5;
  w.LabelBar->SetLabels(NewLabel("~F10~-Ok", KF10, 101, NewCancelLabel()));
  w.Open();
  // The bar lies in the bottom frame line, 5 + 6 - 1 = 10. The column adds the window's left edge,
  // the frame and the bar's free first column.
  int row = 10, okColumn = 10 + 1 + 1;
  auto press = [&](Word kind, int x) {
    EventRec ev =
        EventRec::mouse(kind, 1, false, static_cast<int16_t>(x), static_cast<int16_t>(row));
    w.Dispatch(ev);
    // Dispatching only changes the state; the attributes read below need the repaint.
    w.RepaintIfNeeded();
  };
  press(evMouseDown, okColumn + 1);
  // Offset 4 is the "O" of "Ok", outside the highlighted "F10".
  EXPECT_EQ(attrAt(okColumn + 4, row), Colors.AuswFarbe);  // shown pressed
  press(evMouseUp, okColumn + 2);
  EventRec posted;
  ASSERT_TRUE(TakePendingEvent(posted));
  EXPECT_EQ(posted.command(), 101);
  EXPECT_EQ(attrAt(okColumn + 4, row), Colors.Window);

  press(evMouseDown, okColumn);
  press(evMouseMove, okColumn + 20);  // moved off: released, nothing posted
  EXPECT_EQ(attrAt(okColumn + 4, row), Colors.Window);
  press(evMouseUp, okColumn + 20);
  EXPECT_FALSE(EventPending());
}

TEST_F(LabelBarTest, ChainOperations) {
  TLabelBar bar(0, 0, 60);
  bar.SetLabels(NewLabel("a", KF1, 1, NewLabel("b", KF2, 2)));
  // Positions count from 0, so 1 puts "c" between "a" and "b".
  bar.AddLabel(NewLabel("c", KF3, 3), 1);
  bar.AddLabel(NewLabel("d", KF4, 4), 99);  // beyond the chain: appended
  auto order = [&] {
    std::string s;
    for (TLabelItem* i = bar.Items(); i; i = i->Next) s += i->LabelText.str();
    return s;
  };
  EXPECT_EQ(order(), "acbd");
  bar.RemoveLabel(0);
  bar.RemoveLabel(10);  // nothing there
  EXPECT_EQ(order(), "cbd");
  EXPECT_EQ(bar.Count(), 3);
  TLabelItem* longText = NewLabel(std::string(60, 'x'), KF5, 5);
  EXPECT_EQ(longText->LabelText.size(), 40u);  // cut at 40
  bar.SetLabels(longText);
  // The 40 characters left after the cut plus a free column on both sides.
  EXPECT_EQ(bar.NeededWidth(), 42);
}

}  // namespace
}  // namespace lx
