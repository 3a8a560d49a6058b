// Windows: placement, shadows, cascading, the screen restore, the title line and its
// icons, clicks outside, the window commands, key bindings, scroll marks and pictures.
#include <random>
#include <string>

#include "shared/cp437.h"
#include "tk_fixture.h"
#include "toolkit/window.h"
#include "toolkit/window_picture.h"

namespace lx {
namespace {

// Opens windows on the virtual 80 x 25 screen and compares their cells, places and results with
// worked values. Keys and clicks are queued first and RunModal then consumes them until a command
// ends the window; the scroll mark tests hand one event to Dispatch and take the key it posts.
// Tests of the screen restore take a snapshot of the background and compare it once the window is
// destroyed, because that is what brings the cells back. The picture tests follow a picture from
// its source through the coded table to cells.
class WindowTest : public TkTest {};

// The shadow is two columns wide where there is room: a window at 1 with width 78 ends before
// column 79 and leaves it one, and a width of 80 leaves none. With height 24 a top of 1 would not
// fit, so the window moves up to 0 and row 24 is free for the shadow; height 25 leaves no row.
TEST_F(WindowTest, ShadowWidthFollowsTheRightScreenEdge) {
  struct Case {
    int x, width, height, shadowWidth, shadowHeight;
  } cases[] = {
      {1, 78, 5, 1, 1},  {0, 80, 5, 0, 1},  {10, 20, 5, 2, 1},
      {5, 30, 23, 2, 1}, {5, 30, 24, 2, 1}, {5, 30, 25, 2, 0},
  };
  for (const Case& k : cases) {
    fillBackground();
    Snapshot before = snapshot();
    {
      TWin w(k.width, k.height);
      w.Left = static_cast<int16_t>(k.x);
      w.Top = 1;
      w.Open();
      ASSERT_NE(TopFrame(), nullptr);
      EXPECT_EQ(TopFrame()->shadowWidth, k.shadowWidth) << k.x << "/" << k.width;
      EXPECT_EQ(TopFrame()->shadowHeight, k.shadowHeight) << k.height;
      // Left and Top are read back after Open, since placing the window may have changed what the
      // test set.
      int right = w.Left + w.Width;
      if (k.shadowWidth) {
        EXPECT_EQ(attrAt(right, w.Top + 1), kShadowAttr);
        // A shadow changes the attribute and keeps the character below. The snapshot holds
        // character and attribute in turn, 80 cells to a row, hence the factor 2.
        EXPECT_EQ(charAt(right, w.Top + 1), before.cells[((w.Top + 1) * 80 + right) * 2]);
      }
      if (k.shadowHeight) {
        EXPECT_EQ(attrAt(w.Left + 2, w.Top + w.Height), kShadowAttr);
      }
      EXPECT_EQ(charAt(w.Left, w.Top), 0xDA);
    }
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(WindowTest, MonochromeScreenHasNoShadow) {
  // Starts the machine a second time, in place of the one SetUp made, because the adapter is fixed
  // by the configuration given at the reset.
  start({.adapter = pc::Adapter::Mda, .videoMode = 7});
  TWin w(20, 5);
  w.Open();
  EXPECT_EQ(TopFrame()->shadowWidth, 0);
  EXPECT_EQ(TopFrame()->shadowHeight, 0);
}

// Place is called without Open, so nothing is drawn. The centre of a 20 x 6 window is (80 - 20) /
// 2 = 30 and (25 - 6) / 2 = 9, rounded down. At the edge a left of 70 becomes 59, as 59 + 20 = 79,
// and a top of 22 becomes 18, as 18 + 6 = 24, which keeps the last column and row free for the
// shadow.
TEST_F(WindowTest, PlacementCentresClampsAndCascades) {
  struct Case {
    int width, height, left, top;
    Word options;
    int expectLeft, expectTop;
  } cases[] = {
      {20, 6, 0, 0, 0, 30, 9},     // 0 is replaced by the centre
      {20, 6, 70, 22, 0, 59, 18},  // clamped to 79 / 24
      {20, 6, 0, 0, voCenterX | voCenterY, 30, 9},
      {80, 25, 5, 5, 0, 0, 0},  // the full screen starts at 0
      {79, 10, 0, 3, 0, 0, 3},
      {78, 10, 1, 3, 0, 1, 3},
  };
  for (const Case& k : cases) {
    TWin w(k.width, k.height);
    w.Left = static_cast<int16_t>(k.left);
    w.Top = static_cast<int16_t>(k.top);
    w.OptionBits |= k.options;
    w.Place();
    EXPECT_EQ(w.Left, k.expectLeft) << k.width << "x" << k.height;
    EXPECT_EQ(w.Top, k.expectTop) << k.width << "x" << k.height;
  }
}

// Each cascaded window steps 3 columns and 2 rows on from the last. The windows are made with new
// so that each can be deleted at a chosen moment and CascadePos checked in between.
TEST_F(WindowTest, CascadingWindowsStepAndCloseRestoresTheCascadePosition) {
  CascadePos = {5, 3};
  auto* a = new TWin(30, 8);
  a->OptionBits |= voCascade;
  a->Open();
  EXPECT_EQ(a->Left, 5);
  EXPECT_EQ(a->Top, 3);
  auto* b = new TWin(30, 8);
  b->OptionBits |= voCascade;
  b->Open();
  EXPECT_EQ(b->Left, 8);
  EXPECT_EQ(b->Top, 5);
  EXPECT_EQ(CascadePos.x, 11);
  EXPECT_EQ(CascadePos.y, 7);
  delete b;
  EXPECT_EQ(CascadePos.x, 8);
  EXPECT_EQ(CascadePos.y, 5);
  // Centred over the window below, which was on top when the window was created.
  auto* c = new TWin(10, 4);
  c->OptionBits |= voCascade | voCenterX | voCenterY;
  c->Open();
  // This gives 15 where cascading would give 8, so centring wins over voCascade. The top says
  // less: both ways lead to row 5.
  EXPECT_EQ(c->Left, 5 + (30 - 10 + 1) / 2);
  EXPECT_EQ(c->Top, 3 + (8 - 4 + 1) / 2);
  delete c;
  delete a;
}

// The popup stands on the row of the focused field and one column right of the field's left edge,
// so column 16 and row 7. Opening it this way also takes voCascade from its options, as the place
// is already settled.
TEST_F(WindowTest, AnnouncedWindowOpensBesideTheSelectedVisual) {
  TWin below(40, 10);
  below.Left = 10;
  below.Top = 4;
  auto* field = new TVisual({5, 3, 15, 4});
  field->OptionBits |= voSelectable;
  below.AppendChild(field);
  below.FocusChild(field);
  below.Open();
  TWin popup(12, 5);
  popup.OptionBits |= voAnnounce | voCascade;
  popup.Open();
  EXPECT_EQ(popup.Left, 10 + 5 + 1);
  EXPECT_EQ(popup.Top, 4 + 3);
  EXPECT_FALSE(popup.HasOption(voCascade));
}

TEST_F(WindowTest, TitleLineShowsBothLinesAndTheIcons) {
  TWin w(30, 5);
  w.Left = 10;
  w.Top = 2;
  w.SetTitle("Erste\xFCZweite");
  w.Open();
  // The separator byte FCh is not shown and the two parts run together. Their 11 characters start
  // at column (30 - 11) / 2 = 9 of the window.
  EXPECT_EQ(cp437ToUtf8(screen->rowCp437(2).substr(10, 30)), "┌≡       ErsteZweite        ?┐");
  EXPECT_EQ(attrAt(20, 2), Colors.WinHead);
}

TEST_F(WindowTest, TitleCutsAndHelpContext) {
  HelpContext = 3;
  {
    TWin w(20, 5);
    w.WinFlags |= wfTitleWidth;
    w.SetTitle(std::string(150, 'T'));
    EXPECT_EQ(w.Title().size(), 80u);  // part 0 holds at most 80
    EXPECT_EQ(w.Width, 80);
    // Byte 02h ends the visible title, and the two bytes after it are the help context, low byte
    // first: 05h and 01h give 0105h.
    w.SetTitle(std::string_view("Hilfe\x02\x05\x01", 8));
    EXPECT_EQ(w.Title(), "Hilfe");
    EXPECT_EQ(HelpContext, 0x0105);
    w.SetTitlePart(2, " [2]");
    EXPECT_EQ(w.Title(), "Hilfe [2]");
    w.SetTitlePart(3, "ignored");
    w.Open();
  }
  // SetTitle had changed the context before Open ran, so the old value 3 must be kept from an
  // earlier moment than the opening.
  EXPECT_EQ(HelpContext, 3);
  // With 0100h the width follows the title: length + 6, one more when odd.
  TWin odd(10, 5);
  odd.WinFlags |= wfTitleWidth;
  odd.SetTitle("abcdefghijk");
  // 11 characters and 6 make 17, which is odd, so the width becomes 18.
  EXPECT_EQ(odd.Width, 18);
}

TEST_F(WindowTest, EscAndTheTitleIconsEndTheWindow) {
  std::vector<Word> ran;
  GlobalCommandHandler = [&](Word cmd) { ran.push_back(cmd); };
  TWin w(30, 8);
  w.Left = 10;
  w.Top = 5;
  screen->key(KESC);
  EXPECT_EQ(w.RunModal(), cmCancel);
  click(11, 5);  // the close icon
  EXPECT_EQ(w.RunModal(), cmCancel);
  // The icon stands one column inside the right corner, 10 + 30 - 2 = 38. It does not end the
  // window, so an Esc has to follow or RunModal would have no way out.
  click(38, 5);  // "?" asks for help as F1 does
  screen->key(KESC);
  EXPECT_EQ(w.RunModal(), cmCancel);
  EXPECT_EQ(ran, (std::vector<Word>{500}));
}

TEST_F(WindowTest, ClickOutsideClosesUnlessCanCloseRefuses) {
  struct Picky : TWin {
    using TWin::TWin;
    // The counter goes up just for cmCancel, because || skips its right side for other commands.
    // The first cancel therefore counts 1 and is refused, and the second counts 2 and is allowed.
    bool CanClose(Word cmd) override { return cmd != cmCancel || ++asked > 1; }
    int asked = 0;
  };
  {
    TWin w(30, 8);
    w.Left = 10;
    w.Top = 5;
    click(70, 20);
    EXPECT_EQ(w.RunModal(), cmCancel);
    EventRec again;
    ASSERT_TRUE(TakePendingEvent(again));  // the release goes on to what lies below
    EXPECT_EQ(again.kind(), evMouseUp);
    EXPECT_EQ(again.posX(), 70);
  }
  Picky p(30, 8);
  p.Left = 10;
  p.Top = 5;
  click(70, 20);
  screen->key(KESC);
  EXPECT_EQ(p.RunModal(), cmCancel);
  EXPECT_EQ(p.asked, 2);  // refused for the click, allowed for Esc
  EXPECT_FALSE(EventPending());
}

// AltC makes the outer window's loop call the handler, which runs a second modal window inside it.
// F9 there ends the inner window with the command under test. The outer one either ends with the
// same command or, for cmCloseToBottom, stays open and needs the Esc queued after the inner loop
// returned.
TEST_F(WindowTest, WindowStackClosesOnCommands116And1000) {
  struct Case {
    Word cmd;
    Word innerResult, outerResult;
  } cases[] = {{cmCloseStack, cmCloseStack, cmCloseStack},
               {cmCloseAll, cmCloseAll, cmCloseAll},
               {cmCloseToBottom, cmCloseToBottom, cmCancel}};
  for (const Case& k : cases) {
    Word inner = 0;
    GlobalCommandHandler = [&](Word) {
      TWin w(20, 5);
      w.BindKey(KF9, k.cmd);
      screen->key(KF9);
      inner = w.RunModal();
      if (k.cmd == cmCloseToBottom) screen->key(KESC);  // the lowest window stays
    };
    Snapshot before = snapshot();
    {
      TWin outer(40, 10);
      screen->key(AltC);
      EXPECT_EQ(outer.RunModal(), k.outerResult);
      EXPECT_EQ(inner, k.innerResult);
    }
    EXPECT_EQ(snapshot(), before);
    ClearPendingEvent();
  }
}

TEST_F(WindowTest, KeyBindingsAndTheOverridableOperations) {
  struct Ops : TWin {
    using TWin::TWin;
    void Search() override { calls += "S"; }
    void Print() override { calls += "P"; }
    void Parameters() override { calls += "A"; }
    void WindowOperation() override { calls += "W"; }
    std::string calls;
  };
  Ops w(30, 6);
  w.WinExtra = weBindAltQM | weBindAltP;
  w.WinFlags |= wfBindAltD;
  screen->keys({AltQM, AltD, AltP, KESC});
  PostCommand(cmWindowOp);
  EXPECT_EQ(w.RunModal(), cmCancel);
  // W comes first although its command was posted after the keys were queued: a posted event is
  // taken before the keyboard is read.
  EXPECT_EQ(w.calls, "WSPA");

  int service = 0;
  ServiceMenuHook = [&](TWin&) { ++service; };
  Ops quiet(30, 6);
  quiet.WinExtra = weBindF1 | weBindAltP;
  quiet.WinFlags |= wfNoMenuSetup;
  screen->keys({KF1, AltP, KESC});
  EXPECT_EQ(quiet.RunModal(), cmCancel);
  EXPECT_EQ(quiet.calls, "");  // no menu set-up: AltP is not bound
  EXPECT_EQ(service, 1);       // F1 through the invisible label
  // The hook refers to the local variable service, and the fixture does not reset this hook, so it
  // must be cleared before the test returns.
  ServiceMenuHook = nullptr;
}

TEST_F(WindowTest, ScreenAndCursorComeBackAfterAnyInput) {
  // A fixed seed gives the same input on each run, so a failing round can be repeated.
  std::mt19937 rng(20261220);
  const Word keys[] = {KESC, KRet, KF1, KTAB, KUp, KDn, AltC, AltQM, KF10, 'a', KSpace, BckSp};
  for (int round = 0; round < 20; ++round) {
    fillBackground();
    Snapshot before = snapshot();
    {
      // Sizes go up to 83 x 27 and the mouse from -10 to 89 and -3 to 26, so windows larger than
      // the screen and clicks beyond its edges are included.
      auto* w = new TWin(static_cast<int>(rng() % 84), static_cast<int>(rng() % 28));
      w->OptionBits |= (rng() % 2) ? voCascade : 0;
      w->Left = static_cast<int16_t>(rng() % 80);
      w->Top = static_cast<int16_t>(rng() % 25);
      w->SetTitle(std::string(rng() % 120, 'x'));
      w->AddVScroll(1, 3)->SetPosition(50, 2, 7);
      for (int i = 0; i < 30; ++i) {
        if (rng() % 3 == 0)
          screen->mouse(static_cast<int16_t>(rng() % 100) - 10,
                        static_cast<int16_t>(rng() % 30) - 3, static_cast<uint8_t>(rng() % 4));
        else
          screen->key(keys[rng() % std::size(keys)]);
      }
      // After the random part the button is released and more Esc keys follow, so that RunModal
      // can end whatever state the input left.
      screen->key(KESC);
      screen->mouse(0, 0, 0);
      screen->key(KESC);
      screen->key(KESC);
      w->RunModal();
      delete w;
    }
    EXPECT_EQ(snapshot(), before) << "round " << round;
    ClearPendingEvent();
    // A random Esc may have closed the window early with part of the script unused. The clock is
    // run to the script's end and the mouse restarted, so that leftovers and a held button do not
    // reach the next round.
    pc::machine().host.waitUntil(screen->scriptEnd());
    StopMouse();
    StartMouse();
  }
}

TEST_F(WindowTest, HorizontalScrollMarkPostsLeftAndRight) {
  TWin w(60, 8);
  w.Left = 5;
  w.Top = 3;
  TScrollMark* mark = w.AddHScroll();
  mark->SetPosition(200, 10, 50);
  w.Open();
  EXPECT_EQ(w.LabelBar->Width, 23);  // the bar leaves the mark its columns
  int row = 3 + 7, first = 5 + 24, last = first + mark->Width - 1;
  EXPECT_EQ(charAt(first, row), 0x11);
  EXPECT_EQ(charAt(last, row), 0x10);
  struct Click {
    int x;
    Word key;
  } clicks[] = {
      {first, KLeft}, {first + 2, KLeft}, {last, KRight}, {last - 2, KRight}, {first + 10, 0}};
  for (const Click& c : clicks) {
    // An evMouseAuto event is what a held button repeats. In this mark the cells beside an arrow
    // post the same key as the arrow, while the vertical mark posts page keys there.
    EventRec ev = EventRec::mouse(evMouseAuto, 1, false, static_cast<int16_t>(c.x),
                                  static_cast<int16_t>(row));
    w.Dispatch(ev);
    EventRec posted;
    EXPECT_EQ(TakePendingEvent(posted), c.key != 0) << c.x;
    if (c.key) {
      EXPECT_EQ(posted.key(), c.key) << c.x;
    }
  }
}

// The windows overlap in columns 15 to 34 and rows 6 to 10, so the swap has to take them in the
// right order to show the background there. Cells alone are compared, not the cursor.
TEST_F(WindowTest, SwapAllFramesShowsWhatLiesBelowAndBack) {
  Snapshot background = snapshot();
  TWin a(30, 8), b(20, 6);
  a.Left = 5;
  a.Top = 3;
  b.Left = 15;
  b.Top = 6;
  a.Open();
  b.Open();
  auto cellsNow = [&] { return snapshot().cells; };
  auto withWindows = cellsNow();
  SwapAllFrames();
  EXPECT_EQ(cellsNow(), background.cells);
  SwapAllFrames();
  EXPECT_EQ(cellsNow(), withWindows);
}

// Both windows are built while the flag is set or just used up, and a single double corner is
// expected, at a, which is made and opened first.
TEST_F(WindowTest, DoubleFrameOnceDrawsOneDoubleFrame) {
  DoubleFrameOnce = true;
  TWin a(20, 5), b(20, 5);
  a.Left = 2;
  a.Top = 2;
  b.Left = 40;
  b.Top = 2;
  a.Open();
  b.Open();
  EXPECT_EQ(charAt(2, 2), 0xC9);
  EXPECT_EQ(charAt(40, 2), 0xDA);
  EXPECT_FALSE(DoubleFrameOnce);
}

// Rows 1 to 12 of the window are an arrow at each end and 10 track cells between. The length
// follows the visible share, 10 * 10 / 20 = 5, but 10 of 12 items also give 5 where the plain
// share would be 8. Entry 100 of 100 puts a mark of length 1 at offset 9, the last cell.
TEST_F(WindowTest, VerticalScrollMarkGeometryAndClicks) {
  TWin w(30, 14);
  w.Left = 10;
  w.Top = 2;
  TScrollMark* mark = w.AddVScroll(1, 12);  // track of 10 cells
  struct Case {
    int total, visible, current, length, offset;
  } cases[] = {{100, 10, 1, 1, 0}, {100, 10, 100, 1, 9}, {20, 10, 10, 5, 2}, {12, 10, 12, 5, 5}};
  for (const Case& k : cases) {
    mark->SetPosition(k.total, k.visible, k.current);
    EXPECT_EQ(mark->MarkLength(), k.length) << k.total << "/" << k.current;
    EXPECT_EQ(mark->MarkOffset(), k.offset) << k.total << "/" << k.current;
  }
  mark->SetPosition(20, 10, 10);  // marked part on track cells 3 ... 7
  w.Open();
  int x = 10 + 29;
  EXPECT_EQ(charAt(x, 3), 0x18);
  EXPECT_EQ(charAt(x, 14), 0x19);
  EXPECT_EQ(charAt(x, 3 + 3), 0xB0);
  EXPECT_EQ(charAt(x, 3 + 8), 0xB1);
  struct Click {
    int row;
    Word key;
  } clicks[] = {{3, KUp}, {14, KDn}, {4, KPgUp}, {13, KPgdn}, {7, 0}};
  // The upper arrow is on row 3, so marked track cells 3 to 7 are rows 6 to 10. Row 4 lies above
  // them and row 13 below, which gives the page keys, and row 7 lies on them and posts nothing.
  for (const Click& c : clicks) {
    EventRec ev = EventRec::mouse(evMouseDown, 1, false, static_cast<int16_t>(x),
                                  static_cast<int16_t>(c.row));
    w.Dispatch(ev);
    EventRec posted;
    EXPECT_EQ(TakePendingEvent(posted), c.key != 0) << c.row;
    if (c.key) {
      EXPECT_EQ(posted.key(), c.key) << c.row;
    }
  }
  // All items fit: the frame line shows instead.
  mark->SetPosition(5, 10, 1);
  // SetPosition on an open window does not show at once; the repaint draws it.
  w.RepaintIfNeeded();
  EXPECT_EQ(charAt(x, 3), 0xB3);
}

TEST_F(WindowTest, PictureFillsTheWindowAndGivesTitleAndSymbol) {
  PictureSource p;
  p.width = 12;
  p.height = 4;
  p.boxKind = 2;
  p.title = "Bild";
  // Characters and attributes must each fill 12 * 4 = 48 cells: 12 + 12 + 24 here, and 1 + 11 + 12
  // + 12 + 12 below. The letter W stands for Colors.Window and _ for Colors.HellWin, while 4Eh is
  // taken as the attribute itself.
  p.chars = std::string(12, '\xCD') + "\xBA" + std::string(10, '7') + "\xBA" + std::string(24, ' ');
  p.attrs = "W" + std::string(11, '0') + std::string(12, '_') + std::string(12, '\x4E') +
            std::string(12, 'W');
  RegisterPicture(3, p);
  PictureImage img;
  ASSERT_TRUE(LoadPicture(3, img));
  EXPECT_EQ(img.title, "Bild");
  ASSERT_EQ(img.cells.size(), 48u);
  EXPECT_EQ(img.cells[5].Farbe, Colors.Window);  // "0" repeats the cell before
  EXPECT_EQ(img.cells[13].Zeichen, '7');
  EXPECT_EQ(img.cells[13].Farbe, Colors.HellWin);
  EXPECT_EQ(img.cells[30].Farbe, 0x4E);
  EXPECT_FALSE(LoadPicture(1, img));  // never registered
  EXPECT_FALSE(LoadPicture(9, img));

  TWin w(12, 4);
  w.Picture = 3;
  w.Left = 20;
  w.Top = 5;
  w.Open();
  EXPECT_EQ(w.Title(), "Bild");
  EXPECT_EQ(w.BoxIcon, 2);
  // Screen cell (21, 6) is row 1, column 1 of the window, which is picture cell 1 * 12 + 1 = 13.
  EXPECT_EQ(charAt(21, 6), '7');
  EXPECT_EQ(attrAt(21, 6), Colors.HellWin);
}

TEST_F(WindowTest, DamagedPictureTablesAreRefused) {
  PictureSource p{.width = 8,
                  .height = 2,
                  .boxKind = 0,
                  .title = "T",
                  .chars = "abcdefgh12345678",
                  .attrs = std::string(16, 'W')};
  std::vector<PictureSource> list{p};
  // Pictures are numbered from 1, so the first in the list is decoded as number 1.
  std::vector<Byte> table = BuildPictureTable(list);
  PictureImage img;
  ASSERT_TRUE(DecodePicture(table, 1, img));
  EXPECT_EQ(img.cells[9].Zeichen, '2');
  // Every cut of the table decodes nothing outside it (the sanitizer build checks reads).
  for (size_t n = 0; n < table.size(); ++n) {
    std::vector<Byte> cut(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(n));
    PictureImage any;
    // A cut table may be refused or still decode, but a success must deliver the whole 8 * 2 = 16
    // cells and not a part of them.
    if (DecodePicture(cut, 1, any)) {
      EXPECT_EQ(any.cells.size(), 16u);
    }
  }
  std::vector<Byte> bad = table;
  bad[table[11]] = 0xFF;     // a huge coded length
  bad[table[11] + 2] = 200;  // width beyond the screen
  EXPECT_FALSE(DecodePicture(bad, 1, img));
  // The coding: long runs and literals decode back.
  std::string text = std::string(1000, 'a') + "XYZbbc" + std::string(994, 'q');
  // The text has 1000 + 6 + 994 = 2000 characters, a full 80 x 25 picture. Fewer than 30 bytes are
  // possible just if the long runs are coded as runs, and the decoding below shows that the short
  // literal between them survives.
  EXPECT_LT(EncodeRuns(text).size(), 30u);
  std::vector<PictureSource> full{{.width = 80,
                                   .height = 25,
                                   .boxKind = 0,
                                   .title = "",
                                   .chars = text,
                                   .attrs = std::string(2000, 'W')}};
  ASSERT_TRUE(DecodePicture(BuildPictureTable(full), 1, img));
  std::string back;
  for (const ScreenCharTyp& c : img.cells) back.push_back(static_cast<char>(c.Zeichen));
  EXPECT_EQ(back, text);
}

}  // namespace
}  // namespace lx
