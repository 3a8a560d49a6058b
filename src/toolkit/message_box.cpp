#include "toolkit/message_box.h"

#include <algorithm>

#include "shared/cp437.h"
#include "shared/strings.h"
#include "toolkit/box_symbols.h"
#include "toolkit/commands.h"
#include "toolkit/keyboard.h"
#include "toolkit/sound.h"

namespace lx {

using namespace lx::literals;

Str10 YesLabel("~J~-Ja"_cp);
Str10 NoLabel("~N~-Nein"_cp);
Str20 BackLabel("~ESC~-Zurück"_cp);
Str<18> WarnTitle("A C H T U N G"_cp);
Str60 SaveQuestion(
    "Wollen Sie die durchgeführten\xFC"
    "Änderungen speichern?"_cp);
Word AskAnswer = 0;

namespace {

constexpr int kStartWidth = 20;
constexpr int kSymbolRows = 8;
constexpr int kPlainRows = 4;
constexpr int kSymbolColumns = 9;
constexpr int kTextColumnWithSymbol = 11;

// The character that answers a label: the one after its first '~'.
char hotkeyOf(std::string_view label, char fallback) {
  size_t at = label.find('~');
  return at != std::string_view::npos && at + 1 < label.size() ? UpperASM(label[at + 1]) : fallback;
}

}  // namespace

void UseGermanLabels() {
  YesLabel = "~J~-Ja"_cp;
  NoLabel = "~N~-Nein"_cp;
  BackLabel = "~ESC~-Zurück"_cp;
  WarnTitle = "A C H T U N G"_cp;
  SaveQuestion =
      "Wollen Sie die durchgeführten\xFC"
      "Änderungen speichern?"_cp;
  CancelSuffix = "-Abbr."_cp;
}

void UseEnglishLabels() {
  YesLabel = "~Y~-Yes"_cp;
  NoLabel = "~N~-No"_cp;
  BackLabel = "~ESC~-Abort"_cp;
  WarnTitle = "A T T E N T I O N"_cp;
  SaveQuestion = "Do you wish to save changes?"_cp;
  CancelSuffix = "-Abort"_cp;
}

TTextLine::TTextLine(int x, int y, int width, std::string_view text)
    : TVisual(TRect{x, y, x + width, y + 1}), text_(text) {}

void TTextLine::Paint() {
  if (Parent) NormalAttr = Parent->NormalAttr;
  WriteMarkedText(0, 0, NormalAttr, text_);
}

TMsgWin::TMsgWin(Byte kind, std::string_view title, std::string_view text, bool warning)
    : TWin(kStartWidth, IsBoxSymbol(kind) ? kSymbolRows : kPlainRows), warning_(warning) {
  BoxIcon = IsBoxSymbol(kind) ? kind : 0;
  SetTitle(title);
  String message(text);
  int lines = static_cast<int>(CountChar(message, kLineSeparator)) + 1;
  int width = std::max<int>(Width, static_cast<int>(VisibleLength(Title())) + 6);
  int height = Height;
  for (int i = 1; i <= lines; ++i) {
    width = std::max(width,
                     static_cast<int>(VisibleLength(LineOf(message, static_cast<size_t>(i)))) + 4);
    height = std::max(height, i + 3);
  }
  if (BoxIcon) width += kSymbolColumns;
  Width = static_cast<int16_t>(std::min(width, 80));
  Height = static_cast<int16_t>(std::min(height, 25));
  TextColumn = BoxIcon ? kTextColumnWithSymbol : 0;
  for (int i = 1; i <= lines && i + 1 < Height - 1; ++i) {
    String line = LineOf(message, static_cast<size_t>(i));
    int visible = static_cast<int>(VisibleLength(line));
    int x = BoxIcon ? TextColumn : std::max((Width - visible) / 2, 1);
    int w = BoxIcon ? Width - TextColumn - 1 : std::min(visible, Width - 2);
    AppendChild(new TTextLine(x, i + 1, std::max(w, 0), line));
    ++LinesAdded;
  }
}

void TMsgWin::UseLabels(TLabelItem* labels) {
  LabelBar->SetLabels(labels);
  int need = LabelBar->NeededWidth() + 2;
  if (need <= Width) return;
  int grow = std::min(need, 80) - Width;
  Width = static_cast<int16_t>(Width + grow);
  ForEachChild([&](TVisual& v) {
    if (auto* line = dynamic_cast<TTextLine*>(&v)) {
      if (BoxIcon)
        line->Width = static_cast<int16_t>(line->Width + grow);
      else
        line->Left = static_cast<int16_t>(line->Left + grow / 2);
    }
  });
}

void TMsgWin::OnKey(EventRec& ev) {
  if (!warning_) return TWin::OnKey(ev);
  MarkHandled(ev);
  Beep();
}

void TMsgWin::OnMouse(EventRec& ev) {
  if (!warning_) return TWin::OnMouse(ev);
  if (ev.kind() == evMouseDown) Beep();
  MarkHandled(ev);
}

void TMsgWin::OnCommand(EventRec& ev) {
  if (!warning_) return TWin::OnCommand(ev);
  Word cmd = ev.command();
  MarkHandled(ev);
  Finish(cmd);
}

Word MessageBox(Byte kind, std::string_view title, std::string_view text) {
  TMsgWin box(kind, title, text);
  return box.RunModal();
}

Word WarningBox(std::string_view text, TLabelItem* labels) {
  FlushKeyboard();
  TMsgWin box(1, WarnTitle, text, true);
  box.UseLabels(labels);
  return box.RunModal();
}

Word Ask(std::string_view text) {
  TLabelItem* back = NewCharLabel(BackLabel, '\x1B', cmCancel);
  back->LabelFlags |= lfCancel;
  TLabelItem* labels = NewCharLabel(YesLabel, hotkeyOf(YesLabel, 'J'), cmYes,
                                    NewCharLabel(NoLabel, hotkeyOf(NoLabel, 'N'), cmNo, back));
  AskAnswer = WarningBox(text, labels);
  return AskAnswer;
}

Word AskSave() {
  return Ask(SaveQuestion);
}

}  // namespace lx
