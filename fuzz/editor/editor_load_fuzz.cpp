// A text file of arbitrary bytes loaded into an editor at a cursor position (the Load
// command), then a few keys on the block it forms. Input: the line width, the cursor
// line and column, then the file's bytes up to the first 0xFF, then one key per byte
// (an index into the keys below, or a typed character). The loaded lines form the shown
// block at the cursor; buffer, cursor and window stay consistent and every line within
// the line limit.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_block.h"
#include "editor/editor_core.h"
#include "fuzz/editor/editor_invariants.h"
#include "platform/dos/dos.h"

namespace {

using namespace lx;
using namespace lx::editor;
using namespace lx::editor::fuzz;

constexpr Word kKeys[] = {KRet,  CtrlY, KDel,  BckSp, KEnd,    KHome,    CtrlPgDn, CtrlPgUp,
                          KDn,   KUp,   CtrlK, CtrlB, CtrlF,   KIns,     0x3062,   0x2F76,
                          KF7,   CtrlF7, KF6,  ShiftF6, CtrlIns, ShiftIns, KLeft,   KRight};
constexpr size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

void CheckLines(const TEditorCore& ed) {
  for (int line = 1; line <= ed.LineCount(); ++line)
    Check(ed.Line(line).size() <= static_cast<size_t>(kTextLineMax));
}

void CheckInvariants(const TEditorCore& ed) {
  CheckCursorAndWindow(ed);
  Check(static_cast<int>(ed.VisibleRow(ed.CursorRow()).size()) == ed.Width);
}

struct Drive {
  std::string root;
  Drive() {
    std::string templ = (std::filesystem::temp_directory_path() / "lxfuzz-edit-XXXXXX").string();
    root = ::mkdtemp(templ.data()) ? templ : "";
    dos::machineDos().mapDrive(2, dos::DriveMapping::host(root));
    dos::machineDos().selectDrive(2);
  }
  ~Drive() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Drive drive;
  if (size < 3) return 0;
  size_t end = 3;
  while (end < size && data[end] != 0xFF) ++end;
  std::ofstream(drive.root + "/LOAD.TXT", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data + 3), static_cast<std::streamsize>(end - 3));

  TEditorCore ed(40, 10, data[0] % kMaxLineWidth + 1);
  ed.SetLine(1, "erste Zeile");
  ed.InsertLine(1, "zweite Zeile mit etwas mehr Text");
  ed.InsertLine(2, "");
  for (int i = 0; i < data[1] % 6; ++i) ed.HandleKey(KDn);
  for (int i = 0; i < data[2]; ++i) ed.HandleKey(KRight);
  CheckInvariants(ed);

  const int line = ed.CurLine;
  const int column = ed.CurCol;
  TLoadResult r = ed.LoadFile("C:\\LOAD.TXT");
  Check(!r.Failed);
  Check(r.LinesRead >= 0 && line + r.LinesRead - 1 <= ed.LineCount());
  if (r.LinesRead > 0) {
    // The loaded lines are the shown block, starting at the cursor.
    const TBlock& b = ed.Block;
    Check(b.Shown && b.FirstLine == line && b.LastLine == line + r.LinesRead - 1);
    Check(b.FirstColumn == column && b.LastColumn >= column);
  }
  CheckInvariants(ed);
  CheckLines(ed);
  CheckBlock(ed);
  for (size_t i = end + 1; i < size; ++i) {
    ed.HandleKey(data[i] < kKeyCount ? kKeys[data[i]] : Word{data[i]});
    CheckInvariants(ed);
  }
  CheckLines(ed);
  CheckBlock(ed);
  return 0;
}
