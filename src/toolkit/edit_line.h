// TEditLine: the one-line text editor of dialog fields. A visual one row high that shows
// a window of `width` columns onto a text of up to 255 characters bound to a string
// variable of the caller, with the keys of TEditCore. Focused, it is drawn in
// FieldSelAttr with the hardware cursor in the insert or overwrite shape; the cursor may
// stand in the cell just right of the field (after the last character of a full field).
// Leaving the field writes a changed text back (trailing spaces removed); so does
// StoreData, which also puts back the cursor shape found when the line was created.
#pragma once

#include <algorithm>
#include <functional>
#include <string_view>

#include "shared/str.h"
#include "toolkit/edit_line_core.h"
#include "toolkit/visual.h"

namespace lx {

class TEditLine : public TVisual {
 public:
  // A line at (x, y) of its owner, `width` columns wide, editing at most `maxLen`
  // characters (brought into 1 ... N) of `s`, from whose text it starts.
  template <size_t N>
  TEditLine(Word flags, int x, int y, int width, int maxLen, Str<N>& s)
      : TEditLine(
            flags, x, y, width, std::min<int>(maxLen, static_cast<int>(N)),
            [&s] { return String(s); }, [&s](std::string_view t) { s = t; }) {
    StartWith(BoundText());
  }
  ~TEditLine() override;

  void OnKey(EventRec& ev) override;
  void OnMouse(EventRec& ev) override;
  // Command 11 (Esc through a key-label bar) restores the starting text with
  // el_EscRestores and goes on to end the dialog.
  void OnCommand(EventRec& ev) override;
  void ChangeState(Word bits, bool on) override;
  void Paint() override;
  void StoreData() override;
  void PlaceCursor() override;

  String GetText() const { return String(core_.Text()); }
  // Replaces the text (cut to MaxLen) and redraws.
  void SetText(std::string_view s);
  // Reloads the text the line started with and redraws.
  void Undo();
  // Copies the text into the bound variable and restores the cursor shape.
  void StoreBack();

  Byte FieldAttr() const { return NormalAttr; }
  Byte FieldSelAttr() const;
  Word LineFlags() const { return core_.Flags; }
  void SetLineFlags(Word flags) { core_.Flags = flags; }
  const TEditCore& Core() const { return core_; }

 protected:
  using Reader = std::function<String()>;
  using Writer = std::function<void(std::string_view)>;
  // Binds the line; the constructor of the final class starts it with StartWith.
  TEditLine(Word flags, int x, int y, int width, int maxLen, Reader read, Writer write);
  // The text form of the bound variable, and writing a text into it.
  virtual String BoundText() const;
  virtual void WriteBound(std::string_view text);
  // True when `text` (trailing spaces removed) stands for the bound variable's value.
  virtual bool SameAsBound(std::string_view text) const;
  // Starts editing `text` (the starting text for Undo).
  void StartWith(std::string_view text);

  TEditCore core_;

 private:
  void SyncCursor();
  Reader read_;
  Writer write_;
  uint16_t savedCursor_;
};

template <size_t N>
TEditLine* CreateEditLine(Word flags, int x, int y, int width, int maxLen, Str<N>& s) {
  return new TEditLine(flags, x, y, width, maxLen, s);
}

}  // namespace lx
