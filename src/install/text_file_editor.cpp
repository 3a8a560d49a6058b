#include "install/text_file_editor.h"

#include <string>

#include "editor/editor_file.h"
#include "editor/editor_window.h"
#include "install/install_state.h"
#include "shared/format.h"
#include "shared/streams.h"
#include "shared/strings.h"
#include "toolkit/commands.h"
#include "toolkit/key_labels.h"
#include "toolkit/message_box.h"

namespace lx::install {

namespace {

constexpr Word kCmSaveText = 411;
constexpr uint8_t kLoadLineLen = 250;
constexpr int kTabBlanks = 8;
constexpr uint16_t kSaveBuffer = 1024;
constexpr uint16_t kFileNotFound = 2;

bool English() {
  return State().language == Language::English;
}

void ShowProblem(std::string_view german, std::string_view english, std::string_view path,
                 int code) {
  MessageBox(1, WarnTitle, Format(English() ? english : german, {path, code}));
}

std::string ExpandTabs(std::string_view line) {
  std::string out;
  for (char c : line) {
    if (c == '\t') {
      out.append(kTabBlanks, ' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// The editor window on one text file: loads it, saves it with F2 and Alt+S and when it is
// closed after a change.
class TTextFileWin : public editor::TEditorWin {
 public:
  explicit TTextFileWin(std::string_view path) : TEditorWin(80, 25), path_(path) {
    SetTitle(String("TEXTEDITOR: ~") + UpperString(path_) + "~");
    LabelBar->AddLabel(NewLabel(English() ? "~F2~-Save" : "~F2~-Speichern", KF2, kCmSaveText),
                       0);
    BindKey(AltS, kCmSaveText);
  }

  // Every tab becomes 8 blanks; a line that grows beyond 255 characters goes on in the
  // next line. False (after a message) when the file cannot be read or has more lines
  // than fit.
  bool LoadFile() {
    TLineReader in;
    in.MaxLineLen = kLoadLineLen;
    if (!in.Init(path_, stOpenRead | stNoCheckOpen)) {
      if (in.ErrorInfo == kFileNotFound) return true;  // a new file
      ShowProblem("Die Datei ~%s~ kann nicht\xFCgelesen werden (Fehler %d).",
                  "The file ~%s~ cannot\xFC" "be read (error %d).", path_, in.ErrorInfo);
      return false;
    }
    editor::TEditorCore& text = Editor().Text();
    String line;
    int n = 0;
    bool fits = true;
    while (fits && in.ReadLine(line)) {
      std::string expanded = ExpandTabs(line);
      do {
        std::string_view piece = std::string_view(expanded).substr(0, kTextLineMax);
        fits = n == 0 ? (text.SetLine(1, piece), true) : text.InsertLine(n, piece);
        ++n;
        expanded.erase(0, piece.size());
      } while (fits && !expanded.empty());
    }
    int16_t status = in.Status;
    uint16_t info = in.ErrorInfo;
    in.Done();
    if (!fits) {
      ShowProblem("Die Datei ~%s~ hat mehr als\xFC%d Zeilen.", "The file ~%s~ has more\xFC"
                  "than %d lines.", path_, editor::kMaxLines);
      return false;
    }
    if (status != stOk) {
      ShowProblem("Die Datei ~%s~ kann nicht\xFCvollst\x84ndig gelesen werden (Fehler %d).",
                  "The file ~%s~ cannot be\xFCread completely (error %d).", path_, info);
      return false;
    }
    text.MoveTo(1, 1);
    text.Modified = false;
    return true;
  }

  void OnCommand(EventRec& ev) override {
    if (ev.kind() == evCommand && ev.command() == kCmSaveText) {
      MarkHandled(ev);
      Save();
      return;
    }
    TEditorWin::OnCommand(ev);
  }

  // Closing after a change writes the file. When that fails the window stays open once,
  // so the text is not lost unseen; closing again without a further change leaves it.
  bool CanClose(Word command) override {
    const editor::TEditorCore& text = Editor().Text();
    if (!text.Modified || text.ChangeCount == failedAt_) return TEditorWin::CanClose(command);
    if (!Save()) {
      failedAt_ = text.ChangeCount;
      return false;
    }
    return TEditorWin::CanClose(command);
  }

 private:
  bool Save() {
    TBufStream out;
    bool ok = out.Init(path_, stCreate | stNoCheckOpen, kSaveBuffer) &&
              editor::WriteText(Editor().Text(), out);
    if (ok) out.Flush(FlushModeWrite);
    ok = ok && (out.Status == stOk || out.Status == stCreated);
    int code = out.ErrorInfo != 0 ? out.ErrorInfo : -out.Status;
    out.Done();
    if (!ok) {
      ShowProblem("Die Datei ~%s~ kann nicht\xFCgeschrieben werden (Fehler %d).\xFC"
                  "Die \x8E" "nderungen sind nicht gespeichert.",
                  "The file ~%s~ cannot\xFC" "be written (error %d).\xFC"
                  "The changes are not saved.",
                  path_, code);
      return false;
    }
    Editor().Text().Modified = false;
    return true;
  }

  String path_;
  uint32_t failedAt_ = UINT32_MAX;
};

}  // namespace

void EditTextFile(std::string_view path) {
  TTextFileWin win(path);
  if (win.LoadFile()) win.RunModal();
}

}  // namespace lx::install
