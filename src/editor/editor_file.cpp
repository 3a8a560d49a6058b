/*
 * Moves text between the editor core and streams. Loading takes the cursor as a fixed corner,
 * inserts one file line into each text line from there down and marks the result as the shown
 * block. Writing stops at the first write that fails.
 */
#include "editor/editor_file.h"

#include <algorithm>
#include <string>

#include "shared/strings.h"

namespace lx::editor {

namespace {

bool StreamOk(const TStream& s) {
  return s.Status == stOk || s.Status == stCreated;
}

// `piece` put into `line` at `column`: the line padded with blanks to 255 characters,
// the result cut to 255 and its trailing blanks removed.
String InsertAtColumn(std::string_view line, int column, std::string_view piece) {
  // The padding lets the column lie beyond the old end of the line. Text from the column on moves
  // right: "abcd" with "xy" at column 3 gives "abxycd".
  std::string s(line);
  s.resize(kTextLineMax, ' ');
  s.insert(static_cast<size_t>(column - 1), piece);
  s.resize(kTextLineMax);
  return TrimRight(s);
}

}  // namespace

bool WriteText(const TEditorCore& text, TDosStream& out) {
  return text.ForEachLine([&out](int, std::string_view line) {
    out.Write(line.data(), line.size());
    if (StreamOk(out)) out.Write("\r\n", 2);
    return StreamOk(out);
  });
}

TLoadResult LoadText(TEditorCore& text, std::string_view name) {
  TLoadResult result;
  name = name.substr(0, kFileNameLen);
  if (name.empty()) return result;
  TLineReader in;
  in.MaxLineLen = kTextLineMax;
  if (in.Init(name, stOpenRead | stNoCheckOpen)) {
    const int first = text.CurLine;
    const int column = text.CurCol;
    String line;
    int longest = 0;
    while (in.ReadLine(line) && StreamOk(in)) {
      int target = first + result.LinesRead;
      // A refused new line ends the loading without a stream error; the lines placed so far stay.
      if (target > text.LineCount() && !text.InsertLine(text.LineCount(), "")) break;
      text.SetLine(target, InsertAtColumn(text.Line(target), column, line));
      longest = std::max(longest, static_cast<int>(line.size()));
      ++result.LinesRead;
    }
    if (result.LinesRead > 0) {
      // The last column is exclusive: a longest line of 7 characters at column 3 gives columns 3
      // to 10.
      text.Block = TBlock{first, first + result.LinesRead - 1, column, column + longest, true, true};
    }
  }
  if (!StreamOk(in)) result = TLoadResult{true, in.Status, in.ErrorInfo, result.LinesRead};
  in.Done();
  return result;
}

}  // namespace lx::editor
