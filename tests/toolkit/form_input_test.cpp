// Any key and mouse sequence on a form with every field kind and on a list leaves the
// program running and the screen as it was once they are closed; the one-line input
// dialogs end only with a text.
#include <random>
#include <string>

#include "tk_fixture.h"
#include "toolkit/check_field.h"
#include "toolkit/choice.h"
#include "toolkit/colour_field.h"
#include "toolkit/entry_list_dialog.h"
#include "toolkit/keyboard.h"
#include "toolkit/record_list.h"

namespace lx {
namespace {

constexpr Word kKeys[] = {KTAB,  ShiftTAB, KRet,   KDn,     KUp,    KLeft,  KRight, KHome,   KEnd,
                          KPgUp, KPgdn,    KDel,   BckSp,   KIns,   KSpace, KESC,   KF10,    KF1,
                          AltP,  AltY,     CtrlBS, CtrlF10, 0x1E61, 0x3062, 0x0231, CtrlLeft};

class InputTest : public TkTest {
 protected:
  // Random keys and clicks, then enough Esc and "n" to close whatever is still open, each
  // after a pause longer than a beep (keys typed during beeps may fill the keyboard
  // buffer and be dropped); the rest of the script is drained afterwards.
  void script(uint32_t seed, int n) {
    std::mt19937 rng(seed);
    for (int i = 0; i < n; ++i) {
      if (rng() % 8 == 0) {
        click(static_cast<int>(rng() % 80), static_cast<int>(rng() % 25));
      } else {
        screen->key(kKeys[rng() % std::size(kKeys)]);
      }
    }
    screen->pause(pc::Micros(3000000));
    for (int i = 0; i < 6; ++i) {
      screen->pause(pc::Micros(300000));
      screen->key(KESC);
      screen->pause(pc::Micros(300000));
      screen->type("n");
    }
  }
  void drain() {
    screen->runScript();
    FlushKeyboard();
    ClearPendingEvent();
  }
};

TEST_F(InputTest, RandomInputOnAFormAndAList) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    start({});  // a fresh machine: every beep costs virtual time
    Snapshot before = snapshot();
    Str30 name = "Meier";
    Word wait = 30;
    Byte colour = 1, days = 5, attr = 0x17;
    bool on = true;
    {
      TFormWin form;
      form.SetTitle("ALLES");
      SetLabel("Name", NewTextField(name, 0x801E));
      SetLabel(
          "Wartezeit\xFC"
          "Sek.",
          NewNumField(wait, 0x3005));
      SetLabel("Farbe", NewChoiceField(colour, 0x0015, "FARBE",
                                       NewChoiceItem("Rot", 1, 0, NewChoiceItem("Blau", 2, 0))));
      SetLabel("Tage", NewMultiChoiceField(days, 0x0315, "TAGE",
                                           NewChoiceItem("Mo", 1, 0, NewChoiceItem("Di", 2, 0))));
      SetLabel("Ton", NewCheckField(on));
      SetLabel("Fenster", NewColorField(attr, 8, " Muster "));
      script(seed, 40);
      Word r = RunForm(form);
      EXPECT_TRUE(r == cmCancel || r == cmEndModal) << seed;
    }
    drain();
    EXPECT_TRUE(snapshot() == before) << "form, seed " << seed;
    EXPECT_LE(name.size(), 30u);
    start({});
    {
      TRecordList list(30, 6, lf_Marks | lf_New | lf_Delete | lf_CountLine, 20);
      for (int i = 0; i < static_cast<int>(seed % 4); ++i) list.AddText("Eintrag", Word(i));
      script(seed * 77, 40);
      list.RunModal();
    }
    drain();
    EXPECT_TRUE(snapshot() == before) << "list, seed " << seed;
  }
}

TEST_F(InputTest, NewEntryDialog) {
  struct Case {
    std::string typed;
    Word end;
    bool ok;
    std::string text;
  } cases[] = {
      {"Neu", KRet, true, "Neu"},
      {"Neu", KF10, true, "Neu"},
      {"Neu", KESC, false, "vorher"},
      {"   ", KRet, false, "vorher"},
      {std::string(14, 'x'), KRet, true, std::string(12, 'x')},
  };
  for (const Case& c : cases) {
    String text = "vorher";
    screen->type(c.typed);
    screen->key(c.end);
    std::string title;
    IdleHook = [&] {
      if (auto* w = dynamic_cast<TWin*>(TopContainer())) title = std::string(w->Title());
    };
    EXPECT_EQ(AskNewEntry("", 12, text), c.ok) << c.typed;
    EXPECT_EQ(std::string(text), c.text) << c.typed;
    EXPECT_EQ(title, "NEUEINTRAG");
    IdleHook = nullptr;
    drain();
  }
}

}  // namespace
}  // namespace lx
