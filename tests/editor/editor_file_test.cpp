// Writing the text to a stream and inserting a text file at the cursor, on a temporary
// drive.
#include <gtest/gtest.h>

#include <string>

#include "editor/editor_file.h"
#include "platform/dos/dos.h"
#include "tests/platform_dos/temp_drive.h"

namespace lx::editor {
namespace {

// Exchanges text between the editor buffer and files on a temporary drive C:, which is mapped
// before each test and unmapped after it. WriteText sends the buffer to a stream the caller has
// opened and must close; LoadText opens a file by name, inserts it at the cursor and reports the
// outcome in a TLoadResult. File contents are prepared and checked through the tree, not through
// the editor.
class EditorFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive.map();
  }
  void TearDown() override {
    drive.unmap();
  }
  testing::TempDriveC drive;
  // Refers into drive, so it has to be declared after it.
  testing::TempTree& tree = drive.tree;
  TEditorCore ed{60, 10, 250};
};

TEST_F(EditorFileTest, WritingStopsAtTheUsedLengthAndDropsTrailingBlanks) {
  ed.SetLine(1, "eins   ");
  ed.InsertLine(1, "");
  ed.InsertLine(2, "drei");
  ed.InsertLine(3, "   ");
  ed.InsertLine(4, "");
  TBufStream out;
  ASSERT_TRUE(out.Init("C:\\OUT.TXT", stCreate | stNoCheckOpen, 512));
  EXPECT_TRUE(WriteText(ed, out));
  // The 14 bytes fit in the 512-byte buffer, so they reach the file only when Done flushes it.
  out.Done();
  EXPECT_EQ(tree.read("OUT.TXT"), "eins\r\n\r\ndrei\r\n");
}

TEST_F(EditorFileTest, WritingReportsAStreamError) {
  tree.write("RO.TXT", "alt");
  ed.SetLine(1, "x");
  TDosStream out;  // open for reading only: the first write fails
  ASSERT_TRUE(out.Init("C:\\RO.TXT", stOpenRead | stNoCheckOpen));
  EXPECT_FALSE(WriteText(ed, out));
  EXPECT_EQ(out.Status, stError);
  out.Done();
  EXPECT_EQ(tree.read("RO.TXT"), "alt");
}

TEST_F(EditorFileTest, LoadInsertsAtTheCursorColumnAndMarksTheBlock) {
  tree.write("IN.TXT", "AAA\r\nBBBBB\r\n");
  ed.SetLine(1, "12345");
  ed.InsertLine(1, "x");
  ed.MoveTo(1, 3);
  TLoadResult r = LoadText(ed, "C:\\IN.TXT");
  EXPECT_FALSE(r.Failed);
  EXPECT_EQ(r.LinesRead, 2);
  EXPECT_EQ(std::string(ed.Line(1)), "12AAA345");
  // Column 3 lies past the end of "x", so one blank fills column 2.
  EXPECT_EQ(std::string(ed.Line(2)), "x BBBBB");
  EXPECT_EQ(ed.Block.FirstLine, 1);
  EXPECT_EQ(ed.Block.LastLine, 2);
  EXPECT_EQ(ed.Block.FirstColumn, 3);
  // One past the longest inserted line: 3 + 5 for "BBBBB".
  EXPECT_EQ(ed.Block.LastColumn, 8);
  EXPECT_TRUE(ed.Block.Shown);
  // Lines beyond the end are added; the line limit ends the load.
  ed.MoveTo(kMaxLines, 1);
  tree.write("THREE.TXT", "a\nb\nc\n");
  r = LoadText(ed, "C:\\THREE.TXT");
  // "a" goes into the existing last line; "b" would need a new one.
  EXPECT_EQ(r.LinesRead, 1);
  EXPECT_EQ(ed.LineCount(), kMaxLines);
}

TEST_F(EditorFileTest, LoadErrorsAndEmptyNames) {
  TLoadResult r = LoadText(ed, "");
  EXPECT_FALSE(r.Failed);
  EXPECT_EQ(r.LinesRead, 0);
  r = LoadText(ed, "C:\\FEHLT.TXT");
  EXPECT_TRUE(r.Failed);
  EXPECT_EQ(r.Status, stError);
  // DOS error 2: file not found.
  EXPECT_EQ(r.ErrorInfo, 2);
  EXPECT_FALSE(ed.Modified);
}

}  // namespace
}  // namespace lx::editor
