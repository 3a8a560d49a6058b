// The numeric input line: edits a number held in a TMultiRec through its text form
// (ValueToStr), with the flags 0x3100: numeric characters only, letters upper-cased,
// and the first typed character replacing the shown number. Storing parses the text
// back by the value's kind; a text that does not parse as a whole gives the number of
// its longest leading part that does (digits beyond the kind's range count as not
// parsing, so "300" stores 30 into a byte).
#pragma once

#include <string_view>

#include "shared/allgtyps.h"
#include "toolkit/edit_line.h"

namespace lx {

inline constexpr Word kNumLineFlags = el_Numeric | el_Upper | el_ReplaceFirst;  // 0x3100

// The value of `text` by `kind` (vByte, vWord, vInteger, vLongInt, vReal) written into
// the matching member of `v`: decimal, or hexadecimal after "$" for the integer kinds,
// with an optional sign; surrounding spaces are ignored. False for other kinds (then
// `v` is left alone).
bool ParseNumberText(std::string_view text, TVarArt kind, TMultiRec& v);

class TNumEditLine : public TEditLine {
 public:
  // A line `width` columns wide (and as many characters long) bound to `v` of `kind`;
  // `extraFlags` (el_ZeroEmpty, el_EscRestores ...) are added to 0x3100.
  TNumEditLine(int x, int y, int width, TVarArt kind, TMultiRec& v, Word extraFlags = 0);

  TMultiRec& Value() const { return value_; }
  TVarArt Kind() const { return kind_; }

 protected:
  String BoundText() const override;
  void WriteBound(std::string_view text) override;
  bool SameAsBound(std::string_view text) const override;

 private:
  TMultiRec& value_;
  TVarArt kind_;
};

inline TNumEditLine* CreateNumLine(int x, int y, int width, TVarArt kind, TMultiRec& v,
                                   Word extraFlags = 0) {
  return new TNumEditLine(x, y, width, kind, v, extraFlags);
}

}  // namespace lx
