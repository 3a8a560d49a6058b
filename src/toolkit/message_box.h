// Message and confirmation boxes: small modal windows showing a multi-line text (lines
// broken at "\xFC", "~" pairs highlighted) with an optional symbol, and the yes/no question.
#pragma once

#include <string_view>

#include "shared/str.h"
#include "toolkit/commands.h"
#include "toolkit/key_labels.h"
#include "toolkit/window.h"

namespace lx {

// Button labels and texts; a program may switch them to English at start-up.
extern Str10 YesLabel;      // "~J~-Ja"
extern Str10 NoLabel;       // "~N~-Nein"
extern Str20 BackLabel;     // "~ESC~-Zurück"
extern Str<18> WarnTitle;   // "A C H T U N G"
extern Str60 SaveQuestion;  // "Wollen Sie die durchgeführten\xFCÄnderungen speichern?"
// The English set: "~Y~-Yes", "~N~-No", "~ESC~-Abort", "A T T E N T I O N",
// "Do you wish to save changes?" and the cancel-label suffix "-Abort".
void UseEnglishLabels();
void UseGermanLabels();

// The answer of the last Ask.
extern Word AskAnswer;

// One line of a message, drawn with full markup in the owner's NormalAttr.
class TTextLine : public TVisual {
 public:
  TTextLine(int x, int y, int width, std::string_view text);
  void Paint() override;
  const String& Text() const { return text_; }

 private:
  String text_;
};

class TMsgWin : public TWin {
 public:
  // A box of `text` with `title` and symbol `kind` (0 = none). A warning box ends on any
  // command and answers other keys and clicks with a beep.
  TMsgWin(Byte kind, std::string_view title, std::string_view text, bool warning = false);

  void OnKey(EventRec& ev) override;
  void OnMouse(EventRec& ev) override;
  void OnCommand(EventRec& ev) override;

  // Replaces the key labels and widens the box so that they fit.
  void UseLabels(TLabelItem* labels);

  Byte LinesAdded = 0;
  int TextColumn = 0;

 private:
  bool warning_;
};

// Shows `text` in a box with `title` and symbol `kind`; returns the ending command.
Word MessageBox(Byte kind, std::string_view title, std::string_view text);
// A box titled WarnTitle with symbol 1 and `labels`; the keyboard buffer is emptied first.
Word WarningBox(std::string_view text, TLabelItem* labels);
// A WarningBox with YesLabel (12), NoLabel (13) and BackLabel (Esc, 11); returns 12, 13
// or 11 and keeps it in AskAnswer.
Word Ask(std::string_view text);
Word AskSave();

}  // namespace lx
