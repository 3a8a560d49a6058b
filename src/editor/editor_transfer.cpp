/*
 * Carries the marked block out to files and brings screen text in. Both writers build the whole
 * content in memory and hand it to one routine that creates the file, one as plain lines, the
 * other as two-byte key codes. Imported lines overwrite a rectangle at the cursor instead of
 * pushing text aside.
 */
#include "editor/editor_transfer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/editor_block.h"
#include "editor/editor_file.h"
#include "shared/format.h"
#include "shared/streams.h"
#include "shared/strings.h"

namespace lx::editor {

namespace {

constexpr uint16_t kBufferSize = 1024;
constexpr uint8_t kHiddenAttr = 0x02;

bool StreamOk(const TStream& s) {
  return s.Status == stOk || s.Status == stCreated;
}

void PutKey(std::string& out, Word key) {
  out.push_back(static_cast<char>(key & 0xFF));
  out.push_back(static_cast<char>(key >> 8));
}

// Creates `name` and writes `bytes`; true when all of it reached the file.
bool WriteNewFile(std::string_view name, std::string_view bytes) {
  TBufStream out;
  bool ok = out.Init(name, stCreate | stNoCheckOpen, kBufferSize);
  if (ok) {
    out.Write(bytes.data(), bytes.size());
    // The buffer is flushed before the status is read, so a write error that shows only then still
    // makes the result false.
    out.Flush(FlushModeWrite);
    ok = StreamOk(out);
  }
  out.Done();
  return ok;
}

}  // namespace

String GeneratedFileName(const TEditorServices& services, std::string_view extension) {
  if (!services.UserId) return String();
  // User number 18 with directory "C:\LX\" gives "C:\LX\LX000012" before the extension; six hex
  // digits keep the name within the eight characters of DOS.
  String name = Format("%sLX%06x", {services.ProgramDir, services.UserId()});
  name.append(extension);
  return name;
}

bool WriteBlockFile(const TEditorCore& text, std::string_view name) {
  name = name.substr(0, kFileNameLen);
  if (name.empty()) return false;
  std::string bytes;
  for (const String& line : BlockLines(text)) {
    bytes.append(std::string_view(line));
    bytes.append("\r\n");
  }
  return WriteNewFile(name, bytes);
}

bool WriteTransferFile(const TEditorCore& text, std::string_view name, Byte layout) {
  std::string bytes;
  for (const String& line : BlockLines(text)) {
    if (layout == tl_Spreadsheet) PutKey(bytes, '\'');
    const String keys = TrimRight(line);
    // The cast to Byte keeps characters above 127 from being sign-extended: code 0x84 must become
    // key 0x0084, not 0xFF84.
    for (char c : std::string_view(keys)) PutKey(bytes, static_cast<Byte>(c));
    switch (layout) {
      case tl_FlowText:
        PutKey(bytes, 0x0020);
        break;
      case tl_Spreadsheet:
        PutKey(bytes, KDn);
        break;
      case tl_LineByLine:
        PutKey(bytes, KRet);
        PutKey(bytes, KHome);
        break;
      default:
        PutKey(bytes, KRet);
        break;
    }
  }
  if (!WriteNewFile(name, bytes)) return false;
  // The attribute is set only after the file has been written and closed.
  DateiSetAttr(name, kHiddenAttr);
  return true;
}

void PlaceImportedLines(TEditorCore& text, const std::vector<String>& lines) {
  const int first = text.CurLine, column = text.CurCol;
  int widest = 0;
  int n = 0;
  for (const String& piece : lines) {
    int target = first + n;
    if (target > text.LineCount() && !text.InsertLine(text.LineCount(), "")) break;
    std::string line(text.Line(target));
    // Padding up to the column keeps the subtraction in the next step from going below zero.
    if (line.size() < static_cast<size_t>(column - 1)) line.resize(static_cast<size_t>(column - 1), ' ');
    // Replaces no more than the line still holds, and a longer piece extends it: at column 3, "XY"
    // turns "abcdef" into "abXYef", and "WXYZ" turns "abc" into "abWXYZ".
    line.replace(static_cast<size_t>(column - 1), std::min(piece.size(), line.size() - static_cast<size_t>(column - 1)), std::string_view(piece));
    text.SetLine(target, TrimRight(std::string_view(line).substr(0, kTextLineMax)));
    widest = std::max(widest, static_cast<int>(piece.size()));
    ++n;
  }
  text.MoveTo(first, column + widest);
}

}  // namespace lx::editor
