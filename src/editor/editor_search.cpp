/*
 * Finds the next match of a search record, either as plain text or by the sound of whole words.
 * The walk goes from the last match down to the last used line and does not wrap around. A hit
 * moves the record's position, so calling again with the same record goes on to the following
 * match.
 */
#include "editor/editor_search.h"

#include <algorithm>

#include "editor/phonetic.h"
#include "shared/strings.h"

namespace lx::editor {

namespace {

int PlainMatch(const TSearchRec& rec, std::string_view line, int after) {
  String hay(line);
  String needle(rec.Text);
  if (!(rec.Options & so_MatchCase)) {
    UpperSelf(hay);
    UpperSelf(needle);
  }
  if (needle.empty() || static_cast<size_t>(after) >= hay.size()) return 0;
  // The 1-based column of the last match is also the 0-based index right after its first
  // character, so overlapping matches are found: "aa" in "aaa" matches at 1, then at 2.
  size_t at = std::string_view(hay).find(std::string_view(needle), static_cast<size_t>(after));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

int PhoneticMatch(const TSearchRec& rec, std::string_view line, int after) {
  if (rec.Text.empty()) return 0;
  Str<4> wanted = PhoneticCode(rec.Text);
  size_t i = 0;
  while (i < line.size()) {
    if (!IsPhoneticWordChar(line[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < line.size() && IsPhoneticWordChar(line[end])) ++end;
    // The whole word must have the same code: "Mayer" and "Meier" both give M600.
    if (static_cast<int>(i) + 1 > after && PhoneticCode(line.substr(i, end - i)) == wanted)
      return static_cast<int>(i) + 1;
    i = end;
  }
  return 0;
}

}  // namespace

Str<kSearchTextLen> ProposeSearchText(std::string_view line, int column) {
  size_t limit = std::min(line.size(), static_cast<size_t>(kSearchTextLen));
  // Only text left of the column is looked at for the blank: in "foo bar", column 6 gives "bar",
  // and column 4, on the blank, gives "foo".
  size_t before = std::min(static_cast<size_t>(std::max(column - 1, 0)), limit);
  size_t start = line.substr(0, before).rfind(' ');
  start = start == std::string_view::npos ? 0 : start + 1;
  size_t end = start;
  while (end < limit && line[end] != ' ') ++end;
  return Str<kSearchTextLen>(line.substr(start, end - start));
}

int MatchColumn(const TSearchRec& rec, std::string_view line, int after) {
  return (rec.Options & so_Phonetic) ? PhoneticMatch(rec, line, after)
                                     : PlainMatch(rec, line, after);
}

bool FindNext(TSearchRec& rec, int usedLength, const std::function<String(int)>& lineAt) {
  int after = rec.Column;
  for (int n = std::max(1, rec.Line); n <= usedLength; ++n) {
    // The stored column counts only in the line of the last match; later lines are searched from
    // their start.
    if (n != rec.Line) after = 0;
    int column = MatchColumn(rec, lineAt(n), after);
    if (column > 0) {
      rec.Line = n;
      rec.Column = column;
      return true;
    }
  }
  return false;
}

}  // namespace lx::editor
