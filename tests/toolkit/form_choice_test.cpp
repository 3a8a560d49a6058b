// Choice, check and colour fields inside forms: shown texts, opening the list next to
// the field, storing the choice (1-based or 0-based), multiple choice marks, Esc in the
// list, Del clearing, and the choice label mark.
#include <string>

#include "tk_fixture.h"
#include "toolkit/check_field.h"
#include "toolkit/choice.h"
#include "toolkit/colour_field.h"

namespace lx {
namespace {

// Builds the list from the inside out, as each call takes the following item as its last argument:
// Blau is made first and Rot heads the chain. The tildes enclose the highlighted letter and do not
// appear in the field.
TMenuItem* Colours() {
  return NewChoiceItem("~R~ot", 1, 0,
                       NewChoiceItem("~G~r\x81n", 2, 0, NewChoiceItem("~B~lau", 3, 0)));
}

class ChoiceTest : public TkTest {
 protected:
  // The cast is unchecked, so this is only for fields made by NewChoiceField or
  // NewMultiChoiceField. The text follows the bound variable at the time of the call, so tests may
  // change the variable and ask again.
  std::string shown(const TFieldRec* f) {
    return std::string(static_cast<TChoiceField*>(f->Widget)->ShownText());
  }
};

TEST_F(ChoiceTest, SingleChoiceZeroBased) {
  Byte v = 0;
  TFormWin form;
  TFieldRec* f = SetLabel("Farbe", NewChoiceField(v, 0x010A, "FARBE", Colours()));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(shown(f), "Rot") << "0-based: 0 is the first item, tildes removed";
  EXPECT_TRUE(f->RecFlags & rf_ChoiceMark);
  // Enter opens the list on Rot, two Downs reach the third item and Enter takes it, which stores 2
  // when counting from 0. F10 then ends the form.
  screen->keys({KRet, KDn, KDn, KRet, KF10});
  EXPECT_EQ(RunForm(form), cmEndModal);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(shown(f), "Blau");
  std::string row = screen->rowCp437(form.Top + 2);
  EXPECT_NE(row.find("Farbe\xFA\xFE"), std::string::npos) << "the label ends with \\xFE";
}

// Counting from 1 leaves 0 free to mean no choice, which is what Del stores once cf_DelClears is
// set. A value beyond the list, such as 9, is shown as empty text too.
TEST_F(ChoiceTest, SingleChoiceOneBasedEscAndDel) {
  Word v = 2;
  TFormWin form;
  TFieldRec* f = SetLabel("Farbe", NewChoiceField(v, 0x3015, "FARBE", Colours()));
  auto* w = static_cast<TChoiceField*>(f->Widget);
  EXPECT_EQ(shown(f), "Gr\x81n");
  screen->keys({KRet, KDn, KESC, KDel, KF10});
  RunForm(form);
  EXPECT_EQ(v, 2) << "Esc in the list and Del without cf_DelClears change nothing";
  w->ChoiceFlags |= cf_DelClears;
  screen->keys({KDel, KF10});
  RunForm(form);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(shown(f), "") << "no such item";
  v = 9;
  EXPECT_EQ(shown(f), "");
}

TEST_F(ChoiceTest, ListOpensNextToTheField) {
  Byte v = 1;
  TFormWin form;
  TFieldRec* f = SetLabel("Farbe", NewChoiceField(v, 0x0015, "FARBE", Colours()));
  form.Layout();
  form.Place();
  // Values that no open list would have: if the hook never sees the box, the comparisons fail.
  int boxLeft = -1, boxTop = -1;
  // The box is gone when RunForm returns, so its position is noted while the form waits for input.
  // The pause in the key queue gives the hook time to run with the list open.
  IdleHook = [&] {
    if (auto* box = dynamic_cast<TMenuBox*>(TopContainer()); box && box->IsOpen()) {
      boxLeft = box->Left;
      boxTop = box->Top;
    }
  };
  screen->keys({KRet});
  screen->pause(pc::Micros(50000));
  // The first Esc closes the list, the second leaves the form.
  screen->keys({KESC, KESC});
  RunForm(form);
  TPoint o = f->Widget->AbsoluteOrigin();
  EXPECT_EQ(boxLeft, o.x + 1);
  EXPECT_EQ(boxTop, o.y);
}

// One bit stands for each item: 7 is all three, 0 none and 2 only the second. From 2, the first
// toggle gives 3 and the second 1. F10 is needed twice, once to accept the list and once to end
// the form.
TEST_F(ChoiceTest, MultipleChoiceShowsAllNoneOrPart) {
  Byte v = 7;
  TFormWin form;
  TFieldRec* f = SetLabel("Tage", NewMultiChoiceField(v, 0x0315, "TAGE", Colours()));
  EXPECT_EQ(shown(f), "Alle");
  v = 0;
  EXPECT_EQ(shown(f), "Keine");
  v = 2;
  EXPECT_EQ(shown(f), "Teil");
  // Space toggles the first item, Down, Space the second: bits 0 and 1 now, bit 1 gone.
  screen->keys({KRet, KSpace, KDn, KSpace, KF10, KF10});
  RunForm(form);
  EXPECT_EQ(v, 1);
  screen->keys({KRet, KSpace, KESC, KF10});
  RunForm(form);
  EXPECT_EQ(v, 1) << "Esc keeps the marks";
}

// A variable whose size does not fit the kind in the flags yields a null pointer instead of a
// field. The same 0x0015 is accepted for a Byte in other tests.
TEST_F(ChoiceTest, KindsMustMatch) {
  TFormWin form;
  Word w = 0;
  EXPECT_EQ(NewChoiceField(w, 0x0015, "X", Colours()), nullptr);
  Byte b = 0;
  EXPECT_EQ(NewChoiceField(b, 0x5015, "X", Colours()), nullptr);
}

TEST_F(ChoiceTest, CheckAndColourFields) {
  bool on = false;
  Byte mode = 2;
  Byte attr = 0x17;
  TFormWin form;
  TFieldRec* c = SetLabel("Ton", NewCheckField(on));
  TFieldRec* m = SetLabel("Modus", NewCheckField(mode, 3));
  TFieldRec* a = SetLabel("Fenster", NewColorField(attr, 8, " Muster "));
  // Stops the test before a null field could be dereferenced below.
  ASSERT_TRUE(c && m && a);
  EXPECT_EQ(std::string(static_cast<TCheckField*>(c->Widget)->ShownText()), "[ ]");
  // Space switches the first field on and moves the second from 2 back to 0. In the colour field
  // the two keys together raise both hex digits of 0x17 by one.
  screen->keys({KSpace, KTAB, KSpace, KTAB, KRight, KPgdn, KF10});
  EXPECT_EQ(RunForm(form), cmEndModal);
  EXPECT_TRUE(on);
  EXPECT_EQ(mode, 0) << "after the last value comes 0";
  EXPECT_EQ(attr, 0x28);
  EXPECT_EQ(std::string(static_cast<TCheckField*>(c->Widget)->ShownText()), "[\xFB]");
  int x = a->Widget->AbsoluteOrigin().x, y = a->Widget->AbsoluteOrigin().y;
  EXPECT_EQ(attrAt(x, y), 0x28) << "the sample shows the attribute";
  // The sample text begins with a space, so its M is in the second cell.
  EXPECT_EQ(charAt(x + 1, y), 'M');
}

}  // namespace
}  // namespace lx
