// The text editor's logic on the multi-line text view core, without a screen: at most
// 4000 lines, word wrap at the line width, the WordStar-style keys with the Ctrl+Q and
// Ctrl+K prefixes, the automatic insertion of user name, date and time, the search, the
// blocks, line drawing, the transfers and the status line text. Used by the simple fax, the form masks and the
// installer's text file editor through TEditor (editor.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "editor/editor_search.h"
#include "editor/editor_services.h"
#include "shared/str.h"
#include "toolkit/text_view_core.h"

namespace lx::editor {

inline constexpr int kMaxLines = 4000;
inline constexpr int kMaxLineWidth = 250;
inline constexpr int kUserNameLen = 48;

// The result of inserting a text file.
struct TLoadResult {
  bool Failed = false;   // a stream error; the lines read so far stay
  int16_t Status = 0;    // the stream's status and error information
  uint16_t ErrorInfo = 0;
  int LinesRead = 0;
};

// Line drawing: the mode, the style and the direction of the previous step.
enum class TDrawDir : Byte { None, Up, Down, Right, Left, OnBox };
struct TLineDrawing {
  bool On = false;
  bool Double = false;
  TDrawDir Prev = TDrawDir::None;
  // The step that repeats while Shift is held (RepeatDrawStep); None when none.
  TDrawDir Repeat = TDrawDir::None;
};

// The rectangle of a block: lines FirstLine ... LastLine, columns FirstColumn up to (not
// including) LastColumn.
struct TBlock {
  int FirstLine = 0, LastLine = 0;
  int FirstColumn = 0, LastColumn = 0;
  bool BeginSet = false;
  bool Shown = false;
};

class TEditorCore : public lx::TTextCore {
 public:
  // A window of `width` x `height` text cells; the line width is brought into 1 ... 250.
  TEditorCore(int width, int height, int lineWidth = kMaxLineWidth);

  bool HandleKey(Word key) override;

  // Line n, n = 0 the current line; beyond the end an empty text.
  const String& GetLine(int n) const { return Line(n == 0 ? CurLine : n); }
  // The number of the last line that is not blank (0 for a blank text).
  int UsedLength() const;
  // Calls `visit(n, text)` for lines 1 ... UsedLength() with trailing blanks removed while
  // it answers true; false when it stopped the walk.
  bool ForEachLine(const std::function<bool(int, std::string_view)>& visit) const;
  // "%5d:%d %9< │ %3d%% │ %s │": cursor line and column, the free share of the 4000 lines
  // and "EINF" or "ÜBER".
  String StatusText() const;
  // Types `text` at the cursor as typed keys (wrapping included); stops at a refusal.
  void TypeText(std::string_view text);

  // Writes `c` over the cell (line, column), padding the line with blanks.
  void PutChar(int line, int column, char c);
  // Inserts the text file `name` at the cursor (editor_file.h); a stream error goes to
  // ReportLoadError.
  TLoadResult LoadFile(std::string_view name);

  void SetLineWidth(int width);
  int LineWidth() const { return lineWidth_; }

  TEditorServices Services;
  TBlock Block;
  TLineDrawing Drawing;
  // The search record, kept from the first search on.
  std::optional<TSearchRec> Search;
  // The search dialog: edits the record; false when it was cancelled.
  std::function<bool(TSearchRec&)> AskSearch;
  // The file selection "DATEIAUSWAHL" for the block files: false when cancelled.
  std::function<bool(String&)> AskFileName;
  // The layout menu "DATENÜBERGABE": 1 ... 4, 0 when nothing was chosen.
  std::function<Byte()> AskTransferLayout;
  // Shows a load error.
  std::function<void(const TLoadResult&)> ReportLoadError;
  // The pending prefix key (CtrlQ or CtrlK), 0 when none.
  Word Prefix = 0;

 private:
  bool drawingKey(Word key);
  bool blockKey(Word key);
  bool prefixed(Byte scan);
  void quickCommand(Byte scan);
  void blockCommand(Byte scan);
  bool typeKey(char c);
  void wrap();
  void splitLine();
  void insertEmptyLine();
  void joinNextLine();
  void backspaceJoin();
  void tabulate();
  void openSearch();
  void repeatSearch();
  void runSearch();
  void goToUsedEnd();
  void blockFile(bool write);
  void clipboard(bool write);
  void importScreen();
  void dataTransfer();

  int lineWidth_;
};

}  // namespace lx::editor
