// Random keys into an editor holding random text, blocks and line drawing included. Input: the line width, the window
// size, the search options, the text up to the first 0xFF (lines split at LF), then one
// key per byte (an index into the editor's keys, or a typed character), 0xFE followed by
// two bytes giving any key code. After every key the buffer, cursor, window and block
// must be consistent.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/editor_block.h"
#include "editor/editor_core.h"
#include "fuzz/editor/editor_invariants.h"

namespace {

using namespace lx;
using namespace lx::editor;
using namespace lx::editor::fuzz;

constexpr Word kKeys[] = {
    KRet,     KTAB,     CtrlY,    CtrlX,     AltY,      CtrlBS,  AltN,     AltD,    AltT,
    CtrlQ,    CtrlK,    CtrlL,    CtrlHome,  CtrlPgUp,  CtrlEnd, CtrlPgDn, KPgUp,   KPgdn,
    KLeft,    KRight,   KUp,      KDn,       KHome,     KEnd,    CtrlLeft, CtrlRight, KIns,
    KDel,     BckSp,    CtrlB,    CtrlF,     KESC,      0x2C59,  0x2166,   0x266C,  0x3062,
    0x256B,   0x2368,   KF6,      ShiftF6,   KF7,       ShiftF7, CtrlF7,   CtrlF6,  KSpace,
    0x2E63,   0x2F76,   0x2C79,   0x2166,    KF4,       AltF4,   CtrlIns,  ShiftIns,
};
constexpr size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

void CheckInvariants(const TEditorCore& ed) {
  CheckCursorAndWindow(ed);
  Check(std::string_view(ed.Line(ed.UsedLength() + 1)).find_first_not_of(' ') == std::string_view::npos);
  CheckBlock(ed);
  Check(ed.StatusText().size() > 0);
  Check(static_cast<int>(ed.VisibleRow(ed.CursorRow()).size()) == ed.Width);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  TEditorCore ed(data[1] % 80 + 1, data[1] / 80 % 25 + 1, data[0] % kMaxLineWidth + 1);
  ed.Services.UserName = [] { return String("Fuzz Benutzer"); };
  ed.Services.ImportScreen = [](int width, int height) {
    std::vector<String> lines(static_cast<size_t>(height % 4), String(std::string(static_cast<size_t>(width), 'I')));
    return lines;
  };
  const Byte options = data[2];
  ed.AskSearch = [options](TSearchRec& rec) {
    rec.Options = options & 3;
    if (rec.Text.empty()) rec.Text = "a";
    return (options & 4) == 0;
  };
  size_t i = 3;
  std::string line;
  int n = 0;
  for (; i < size && data[i] != 0xFF; ++i) {
    if (data[i] == '\n') {
      if (n == 0 ? (ed.SetLine(1, line), true) : ed.InsertLine(n, line)) ++n;
      line.clear();
    } else {
      line.push_back(static_cast<char>(data[i]));
    }
  }
  if (!line.empty()) n == 0 ? ed.SetLine(1, line) : static_cast<void>(ed.InsertLine(n, line));
  CheckInvariants(ed);
  for (++i; i < size; ++i) {
    Word key;
    if (data[i] == 0xFE && i + 2 < size) {
      key = static_cast<Word>(data[i + 1] << 8 | data[i + 2]);
      i += 2;
    } else if (data[i] < kKeyCount) {
      key = kKeys[data[i]];
    } else {
      key = data[i];
    }
    ed.HandleKey(key);
    CheckInvariants(ed);
  }
  return 0;
}
