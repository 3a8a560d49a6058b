// The editor's search: the search record kept from the first search on, the proposed
// search text, and the walk over the used lines that finds the next match after the last
// one (plain, with or without case, or by sound code).
#pragma once

#include <functional>
#include <string_view>

#include "shared/allgtyps.h"
#include "shared/str.h"

namespace lx::editor {

// Option bits of the search record.
inline constexpr Byte so_MatchCase = 1;
inline constexpr Byte so_Phonetic = 2;

inline constexpr int kSearchTextLen = 50;

struct TSearchRec {
  Byte Options = 0;
  Str<kSearchTextLen> Text;
  int Line = 0;    // of the last match; 0 before the first
  int Column = 0;  // of the last match; the search goes on after it
};

// The word around `column` of `line`: from the blank before the column, the following
// non-blank characters, no further than column 50.
Str<kSearchTextLen> ProposeSearchText(std::string_view line, int column);

// The column (1-based) of the first match in `line` that starts after `after`, 0 when
// there is none.
int MatchColumn(const TSearchRec& rec, std::string_view line, int after);

// Walks lines max(1, rec.Line) ... usedLength (`lineAt(n)`, trailing blanks removed);
// the first match is stored in `rec`. False, and `rec` unchanged, when there is none.
bool FindNext(TSearchRec& rec, int usedLength, const std::function<String(int)>& lineAt);

}  // namespace lx::editor
