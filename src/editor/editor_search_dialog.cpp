/*
 * Lets the user edit the text and options of a search record. The fields work on local copies that
 * are stored only after confirmation, so a cancelled dialog leaves the record as it was.
 */
#include "editor/editor_search_dialog.h"

#include "toolkit/check_field.h"
#include "toolkit/commands.h"
#include "toolkit/form.h"

namespace lx::editor {

bool RunSearchDialog(TSearchRec& rec) {
  Str<kSearchTextLen> text(rec.Text);
  bool matchCase = (rec.Options & so_MatchCase) != 0;
  bool phonetic = (rec.Options & so_Phonetic) != 0;
  TFormWin form;
  form.SetTitle("SUCHEN");
  SetLabel("Suchtext", NewTextField(text, 0x8000 | kSearchTextLen));
  SetLabel("Gro\xE1/klein beachten", NewCheckField(matchCase));
  SetLabel("Phonetisch", NewCheckField(phonetic));
  if (RunForm(form) == cmCancel) return false;
  rec.Text = text;
  // Line and Column stay untouched, so the position of the last match survives the dialog.
  rec.Options = static_cast<Byte>((matchCase ? so_MatchCase : 0) | (phonetic ? so_Phonetic : 0));
  return true;
}

}  // namespace lx::editor
