// Forms: the format word, label and field layout, navigation, committing values, and
// closing with and without changes (the save question and its three answers).
#include <string>

#include "shared/cp437.h"
#include "shared/numtext.h"
#include "tk_fixture.h"
#include "toolkit/form.h"

namespace lx {
namespace {

using namespace lx::literals;

// Each form test queues keys and text on the headless screen first, then runs a form modally:
// RunForm consumes the queued input and returns the command that closed it. The checks then read
// the drawn cells, the field records and the bound variables. Constructing a TFormWin makes it the
// current form, and the field builders attach to it without being passed it, so the form must
// exist before its fields. Bound variables are declared ahead of the form and so outlive it. The
// format word is checked separately by a table, without a screen.
TEST(FormFormat, KindsSizesAndWidths) {
  struct Case {
    // The top hex digit selects the kind, the next one the sub-kind and the low byte the width.
    // 0x010A is therefore kind 0 (byte), sub 1, width 10.
    Word format;
    TVarArt kind;
    // A string takes one byte more than its width, 0x801E giving 30 and 31. Numbers have a fixed
    // size whatever their width, and vSendTo reports 0.
    int sub, width, size;
  } cases[] = {
      {0x801E, TVarArt::vString, 0, 30, 31}, {0x800C, TVarArt::vString, 0, 12, 13},
      {0x0003, TVarArt::vByte, 0, 3, 1},     {0x3004, TVarArt::vWord, 0, 4, 2},
      {0x010A, TVarArt::vByte, 1, 10, 1},    {0x4006, TVarArt::vInteger, 0, 6, 2},
      {0x5008, TVarArt::vLongInt, 0, 8, 4},  {0x700A, TVarArt::vReal, 0, 10, 6},
      {0x1001, TVarArt::vBoolean, 0, 1, 1},  {0x9010, TVarArt::vSendTo, 0, 16, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatKind(c.format), c.kind) << std::hex << c.format;
    EXPECT_EQ(FormatSub(c.format), c.sub) << std::hex << c.format;
    EXPECT_EQ(FormatWidth(c.format), c.width) << std::hex << c.format;
    EXPECT_EQ(StorageSize(c.format), c.size) << std::hex << c.format;
  }
}

class FormTest : public TkTest {
 protected:
  // One byte stands for one cell here, so a column can be used directly as a string offset. Text
  // from row() does not allow that once it holds umlauts.
  std::string rowOf(const TWin& w, int y) { return screen->rowCp437(w.Top + y); }
  // The inner columns from column `x` of the window's row `y`.
  std::string at(const TWin& w, int x, int y, size_t n) {
    return rowOf(w, y).substr(static_cast<size_t>(w.Left + x), n);
  }
};

TEST_F(FormTest, LabelsAndFieldsLineUp) {
  Str30 name = "Meier";
  Str20 phone;
  Word wait = 30;
  TFormWin form;
  form.SetTitle("ADRESSE");
  // The longest label, 13 letters, sets the column for all three fields: it starts at 1, and one
  // dot and ": " bring it to column 16, so values start at 17. "Name" gets ten dots to reach the
  // same place.
  TFieldRec* n = SetLabel("Name", NewTextField(name, 0x801E));
  TFieldRec* p = SetLabel("Telefonnummer", NewTextField(phone, 0x8014));
  AddGap();
  TFieldRec* w = SetLabel(
      "Wartezeit\xFC"
      "Sek.",
      NewNumField(wait, 0x3005));
  ASSERT_TRUE(n && p && w);
  screen->key(KESC);
  EXPECT_EQ(RunForm(form), cmCancel);
  EXPECT_EQ(n->Widget->Left, 17);
  EXPECT_EQ(p->Widget->Left, 17);
  EXPECT_EQ(n->Widget->Top, 2);
  EXPECT_EQ(p->Widget->Top, 3);
  EXPECT_EQ(w->Widget->Top, 5) << "AddGap left row 4 empty";
  EXPECT_EQ(at(form, 1, 2, 16), "Name" + std::string(10, '\xFA') + ": ");
  EXPECT_EQ(at(form, 1, 3, 16), "Telefonnummer\xFA: ");
  EXPECT_EQ(at(form, 1, 4, 30), std::string(30, ' '));
  EXPECT_EQ(at(form, 1, 5, 16), "Wartezeit\xFA\xFA\xFA\xFA\xFA: ");
  EXPECT_EQ(at(form, 17, 2, 5), "Meier");
  EXPECT_EQ(at(form, 17, 5, 2), "30");
  // The field covers columns 17 to 21 and column 22 stays blank, so the text after \xFC starts at
  // 23.
  EXPECT_EQ(at(form, 23, 5, 4), "Sek.") << "one free column after the 5 columns of the field";
  EXPECT_EQ(attrAt(form.Left + 17, form.Top + 3), Colors.HellWin) << "values stand out";
  EXPECT_EQ(attrAt(form.Left + 2, form.Top + 3), Colors.Window);
  // Width: the widest field plus the frame; height: a free row under the last field.
  EXPECT_EQ(form.Width, 17 + 30 + 1);
  // Rows 0 to 7: the last field on 5, the free row 6 and the bottom frame on 7.
  EXPECT_EQ(form.Height, 5 + 1 + 2);
  std::string bottom = screen->row(form.Top + form.Height - 1);
  EXPECT_NE(bottom.find("F10-Ok"), std::string::npos) << bottom;
}

TEST_F(FormTest, LabelInFrontAndSecondLineInsideTheFrame) {
  Word v = 1;
  TFormWin form;
  TFieldRec* f = SetLabel(
      "Zeit\xFC"
      "Minuten bis zum Senden",
      NewNumField(v, 0x3004));
  // The flag and the start column must be set before RunForm, which does the layout. Left goes in
  // as the label's column and comes out as the field's: "Zeit:" fills 3 to 7, 8 is blank, the
  // field starts at 9.
  f->RecFlags |= rf_LabelInFront;
  f->Widget->Left = 3;
  screen->key(KESC);
  RunForm(form);
  EXPECT_EQ(f->Widget->Left, 3 + 5 + 1);
  EXPECT_EQ(at(form, 3, 2, 5), "Zeit:");
  // The four columns of the field end at 12, and 13 is blank.
  EXPECT_EQ(at(form, 14, 2, 22), "Minuten bis zum Senden");
  EXPECT_GE(form.Width, 14 + 22 + 1) << "the second label line stays inside the frame";
}

TEST_F(FormTest, OverlongLabelIsCutAndStaysOnTheScreen) {
  Str80 s;
  Snapshot before = snapshot();
  {
    // The window stays on the screen after RunForm returns, so the block destroys the form before
    // the snapshots are compared.
    TFormWin form;
    TFieldRec* f =
        SetLabel(std::string(200, 'L') + "\xFC" + std::string(90, 'R'), NewTextField(s, 0x8050));
    EXPECT_EQ(f->FieldLabel.size(), 80u);
    screen->keys({KTAB, KESC});
    EXPECT_EQ(RunForm(form), cmCancel);
    EXPECT_LE(form.Left + form.Width, 80);
    EXPECT_LE(form.Top + form.Height, 25);
  }
  EXPECT_TRUE(snapshot() == before);
}

TEST_F(FormTest, TextFieldTakesAtMostItsWidth) {
  Str80 s;
  TFormWin form;
  SetLabel("Text", NewTextField(s, 0x801E));
  // The variable could hold 80 characters; the limit of 30 comes from the low byte of the format,
  // 0x1E, and the last five keys are dropped.
  screen->type(std::string(35, 'a'));
  screen->key(KF10);
  EXPECT_EQ(RunForm(form), cmEndModal);
  EXPECT_EQ(std::string(s), std::string(30, 'a'));
}

TEST_F(FormTest, NumberFieldsStoreByKind) {
  Byte b = 7;
  Word w = 100;
  LongInt l = -5;
  Real48 r = DoubleToReal48(1.5);
  TFormWin form;
  SetLabel("Byte", NewNumField(b, 0x0003));
  SetLabel("Word", NewNumField(w, 0x3005));
  SetLabel("Long", NewNumField(l, 0x500A));
  SetLabel("Real", NewNumField(r, 0x700A));
  screen->type("300");  // the first key replaces the shown number
  screen->key(KTAB);
  screen->type("65535");
  screen->key(KTAB);
  screen->type("-123456");
  screen->key(KTAB);
  screen->type("2.25");
  screen->key(KF10);
  EXPECT_EQ(RunForm(form), cmEndModal);
  // 3 and 30 fit into a byte, but the second 0 would make 300, above 255, so it is not taken.
  EXPECT_EQ(b, 30) << "digits beyond the byte's range do not parse";
  EXPECT_EQ(w, 65535);
  EXPECT_EQ(l, -123456);
  EXPECT_DOUBLE_EQ(Real48ToDouble(r), 2.25);
  // Still true after F10 has closed the form, so a caller can ask once RunForm is back.
  EXPECT_TRUE(FormChanged(form));
}

TEST_F(FormTest, NavigationMovesBetweenFieldsAndCommits) {
  Str10 a, b, c;
  TFormWin form;
  SetLabel("A", NewTextField(a, 0x800A));
  SetLabel("B", NewTextField(b, 0x800A));
  SetLabel("C", NewTextField(c, 0x800A));
  // The path is A, Tab to B, Enter to C, Up to B, Up to A, Shift-Tab round to C, Down round to A.
  // Text typed on a second visit lands behind what the field already holds.
  screen->type("1");
  screen->key(KTAB);
  screen->type("2");
  screen->key(KRet);
  screen->type("3");
  screen->keys({KUp});
  screen->type("x");
  screen->keys({KUp, ShiftTAB});  // wraps to the last field
  screen->type("y");
  screen->keys({KDn});  // wraps to the first
  screen->type("z");
  screen->key(KF10);
  EXPECT_EQ(RunForm(form), cmEndModal);
  EXPECT_EQ(std::string(a), "1z");
  EXPECT_EQ(std::string(b), "2x");
  EXPECT_EQ(std::string(c), "3y");
}

// The result tells which key closed the form, not whether it was saved: Esc answered with yes
// still returns cmCancel, so the OnSave counter is checked as well. A change means that the value
// differs from the one at opening, not that keys were pressed.
TEST_F(FormTest, ClosingAsksOnlyAfterAChange) {
  struct Case {
    const char* what;
    std::string typed;
    std::vector<Word> keys;
    Word result;
    int saves;
    std::string value;
  } cases[] = {
      {"unchanged: Esc closes", "", {KESC}, cmCancel, 0, "alt"},
      {"unchanged: F10 closes without saving", "", {KF10}, cmEndModal, 0, "alt"},
      {"changed: F10 saves", "X", {KF10}, cmEndModal, 1, "Xalt"},
      {"changed: Esc, yes saves", "X", {KESC, 'j'}, cmCancel, 1, "Xalt"},
      {"changed: Esc, no restores", "X", {KESC, 'n'}, cmCancel, 0, "alt"},
      {"changed: Esc, back keeps it open", "X", {KESC, KESC, KF10}, cmEndModal, 1, "Xalt"},
      {"typed back to the start is unchanged", "X", {BckSp, KESC}, cmCancel, 0, "alt"},
  };
  for (const Case& c : cases) {
    Str10 s = "alt";
    int saves = 0;
    TFormWin form;
    form.OnSave = [&] { ++saves; };
    SetLabel("Wert", NewTextField(s, 0x800A));
    // Home puts the cursor in front of "alt", so X gives "Xalt" and BckSp takes it away again.
    screen->key(KHome);
    screen->type(c.typed);
    for (Word k : c.keys) {
      // Answers such as 'j' are plain characters below 0x100 and are typed; key codes use the high
      // byte too and go in as keys.
      if (k < 0x100)
        screen->type(std::string(1, static_cast<char>(k)));
      else
        screen->key(k);
    }
    EXPECT_EQ(RunForm(form), c.result) << c.what;
    EXPECT_EQ(saves, c.saves) << c.what;
    EXPECT_EQ(std::string(s), c.value) << c.what;
    EXPECT_EQ(FrameCount(), 1) << c.what << ": only the form is open";
  }
}

TEST_F(FormTest, CurrentFormFollowsCreation) {
  EXPECT_EQ(CurrentForm(), nullptr);
  Str10 s;
  EXPECT_EQ(NewTextField(s, 0x800A), nullptr) << "no form: nothing attached";
  {
    // Forms nest like a stack: the inner one remembers the outer in PrevForm, and destroying it
    // makes the outer current again.
    TFormWin outer;
    {
      TFormWin inner;
      EXPECT_EQ(CurrentForm(), &inner);
      EXPECT_EQ(inner.PrevForm, &outer);
    }
    EXPECT_EQ(CurrentForm(), &outer);
    Word w = 0;
    // The variable must have the size its format asks for: a Word has two bytes, format 0x0003
    // stands for one.
    EXPECT_EQ(NewNumField(w, 0x0003), nullptr) << "a word for a byte format";
    EXPECT_EQ(NewTextField(s, 0x3004), nullptr) << "not a string format";
  }
  EXPECT_EQ(CurrentForm(), nullptr);
}

}  // namespace
}  // namespace lx
