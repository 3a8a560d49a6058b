/*
 * Tests the file streams against a real temporary directory that the shared DOS machine presents
 * as drive C:. The fixture builds that drive for each test and clears the machine afterwards.
 * Plain, buffered, record and line streams go through it, as do file search and the direct file
 * calls. A failed stream shows its state in Status, with the DOS code in ErrorInfo, and delivers
 * zeros until it is reset.
 */
#include "shared/streams.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/platform_dos/temp_tree.h"

namespace lx {
namespace {

using testing::TempTree;

// Drive C: of the machine-wide DOS on a fresh temporary directory.
class Streams : public ::testing::Test {
 protected:
  Streams() {
    tree.mkdir("c");
    dos::machineDos().reset({});
    dos::machineDos().mapDrive(2, dos::DriveMapping::host(tree.path("c")));
    dos::machineDos().selectDrive(2);
    dos::machineDos().changeDirectory("\\");
  }
  ~Streams() override {
    // The hook is a global pointer and would otherwise act in later tests.
    OpenErrorHook = nullptr;
    dos::machineDos().reset({});
  }
  TempTree tree;
};

TEST_F(Streams, MissingFileWithRewriteIsCreated) {
  TDosStream plain;
  EXPECT_TRUE(plain.Init("C:\\NEW.DAT", stOpen | stRewrite));
  // A plain stream reports that it created the file; the buffered one below ends with stOk after
  // the same step.
  EXPECT_EQ(plain.Status, stCreated);
  plain.Write("ab", 2);
  plain.Done();
  EXPECT_EQ(tree.read("c/NEW.DAT"), "ab");

  TBufStream buf;
  EXPECT_TRUE(buf.Init("C:\\BUF.DAT", stOpen | stRewrite, 512));
  EXPECT_EQ(buf.Status, stOk);
  EXPECT_TRUE(tree.exists("c/BUF.DAT"));

  TBufStream missing;
  EXPECT_FALSE(missing.Init("C:\\NONE.DAT", stOpen, 512));
  EXPECT_EQ(missing.Status, stError);
  EXPECT_EQ(missing.ErrorInfo, 2);
  EXPECT_EQ(missing.Handle, -1);
  // 80 characters whose first 79 name an existing file: refused, not cut.
  tree.mkdir("c/SUB");
  tree.write("c/FILE.TX", "keep");
  std::string cut = "C:\\SUB\\..\\";
  for (int i = 0; i < 31; ++i) cut += ".\\";
  cut += "FILE.TX";
  ASSERT_EQ(cut.size(), 79u);
  TDosStream tooLong;
  EXPECT_TRUE(tooLong.Init(cut, stOpenRead));
  EXPECT_FALSE(tooLong.Init(cut + "Z", stOpen));
  EXPECT_EQ(tooLong.ErrorInfo, 3);
  TDosStream noDir;
  EXPECT_FALSE(noDir.Init("C:\\NODIR\\X.DAT", stOpenCreate));
  EXPECT_EQ(noDir.ErrorInfo, 3);
}

bool gRetry = false;
int gHookCalls = 0;
// Called after a failed open. Returning true asks for another attempt, so the file is created
// first and its handle closed.
bool hook(std::string_view name, uint16_t mode, TDosStream&) {
  ++gHookCalls;
  EXPECT_EQ(name, "C:\\LATE.DAT");
  EXPECT_EQ(mode, stOpenRead | stNoTimeOut);
  if (gRetry) dos::machineDos().close(dos::machineDos().create("C:\\LATE.DAT").value);
  return gRetry;
}

TEST_F(Streams, OpenErrorHookMayRetry) {
  OpenErrorHook = hook;
  gHookCalls = 0;
  gRetry = false;
  TDosStream s;
  EXPECT_FALSE(s.Init("C:\\LATE.DAT", stOpenRead | stNoTimeOut));
  EXPECT_EQ(gHookCalls, 1);
  EXPECT_FALSE(s.Init("C:\\LATE.DAT", stOpenRead | stNoCheckOpen));
  EXPECT_EQ(gHookCalls, 1);
  gRetry = true;
  EXPECT_TRUE(s.Init("C:\\LATE.DAT", stOpenRead | stNoTimeOut));
  EXPECT_EQ(gHookCalls, 2);
  EXPECT_EQ(s.Status, stOk);
}

TEST_F(Streams, ReadingPastTheEndGivesZerosAndReadError) {
  tree.write("c/FOUR.DAT", "1234");
  for (bool buffered : {false, true}) {
    TBufStream b;
    TDosStream d;
    TDosStream& s = buffered ? b : d;
    // Init is called on the concrete objects because the buffered form takes a buffer size. Three
    // bytes are fewer than the file's four, so the buffer cannot hold the whole file at once.
    ASSERT_TRUE(buffered ? b.Init("C:\\FOUR.DAT", stOpenRead, 3)
                         : d.Init("C:\\FOUR.DAT", stOpenRead));
    uint8_t buf[10];
    std::memset(buf, 0xEE, sizeof buf);
    s.Read(buf, 10);
    EXPECT_EQ(s.Status, stReadError);
    // The four bytes that exist are zeroed too, so a failed read leaves no partial data.
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 10), std::vector<uint8_t>(10, 0));
    std::memset(buf, 0xEE, sizeof buf);
    s.Read(buf, 1);  // a stream in error delivers zeros
    EXPECT_EQ(buf[0], 0);
    s.Reset();
    s.Seek(1);
    s.Read(buf, 3);
    EXPECT_EQ(s.Status, stOk);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "234");
  }
}

TEST_F(Streams, BufferedPositionsMixedReadWriteAndTruncate) {
  TBufStream s;
  ASSERT_TRUE(s.Init("C:\\MIX.DAT", stCreate, 4));
  s.Write("0123456789", 10);
  EXPECT_EQ(s.GetPos(), 10);
  EXPECT_EQ(s.GetSize(), 10);
  s.Seek(2);
  char c[3] = {};
  s.Read(c, 3);
  EXPECT_EQ(std::string(c, 3), "234");
  EXPECT_EQ(s.GetPos(), 5);
  s.Seek(3);  // inside the buffered range
  EXPECT_EQ(s.GetPos(), 3);
  // xy overwrites positions 3 and 4. The next read must give the 5 at position 5, although the
  // stream has just switched from reading to writing.
  s.Write("xy", 2);
  EXPECT_EQ(s.GetPos(), 5);
  s.Read(c, 1);
  EXPECT_EQ(c[0], '5');
  s.Seek(8);
  // Truncate cuts at the current position, so 89 goes and 012xy567 stays.
  s.Truncate();
  EXPECT_EQ(s.GetSize(), 8);
  EXPECT_EQ(s.Status, stOk);
  s.Done();
  EXPECT_EQ(tree.read("c/MIX.DAT"), "012xy567");

  TBufStream big;
  ASSERT_TRUE(big.Init("C:\\BIG.DAT", stCreate, 1000));
  // 70000 is more than a 16-bit count can hold, so one DOS call cannot carry it.
  std::string data(70000, 'q');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
  big.Write(data.data(), data.size());
  big.Seek(0);
  std::string back(data.size(), '\0');
  big.Read(back.data(), back.size());
  EXPECT_EQ(big.Status, stOk);
  EXPECT_EQ(back, data);
}

TEST_F(Streams, FlushForReadingGivesBackUnreadInput) {
  tree.write("c/TEN.DAT", "0123456789");
  TBufStream s;
  ASSERT_TRUE(s.Init("C:\\TEN.DAT", stOpenRead, 8));
  char c[3];
  s.Read(c, 3);
  uint32_t dosPos = 0;
  ASSERT_EQ(DateiZeigerSetzen(static_cast<uint16_t>(s.Handle), 0, SeekOfsAktPos, dosPos), 0);
  EXPECT_EQ(dosPos, 8u);  // one buffer read ahead
  // Three of eight bytes were used; the flush moves DOS back by the five unread ones, and reading
  // resumes at 3.
  s.Flush(FlushModeRead);
  ASSERT_EQ(DateiZeigerSetzen(static_cast<uint16_t>(s.Handle), 0, SeekOfsAktPos, dosPos), 0);
  EXPECT_EQ(dosPos, 3u);
  EXPECT_EQ(s.BufEnd, 0);
  s.Read(c, 2);
  EXPECT_EQ(std::string(c, 2), "34");
}

TEST_F(Streams, ShortWriteAndDosErrors) {
  tree.write("c/RO.DAT", "x");
  TBufStream s;
  ASSERT_TRUE(s.Init("C:\\RO.DAT", stOpenRead, 16));
  // Three bytes fit the buffer, so the refusal is checked after the flush; 5 is the DOS code for
  // access denied.
  s.Write("abc", 3);
  s.Flush(FlushModeWrite);
  EXPECT_EQ(s.Status, stError);
  EXPECT_EQ(s.ErrorInfo, 5);
  TBufStream z;
  EXPECT_FALSE(z.Init("C:\\RO.DAT", stOpenRead, 0));
  EXPECT_EQ(z.Status, stInitError);
}

TEST_F(Streams, RecordFiles) {
  TRecStream r;
  ASSERT_TRUE(r.Init("C:\\RECS.DAT", 10, stOpen | stRewrite));
  // A newly created record file starts with one record of zeros.
  EXPECT_EQ(r.RecCount(), 1);
  uint8_t rec[10];
  std::memset(rec, 0xEE, sizeof rec);
  r.ReadRec(1, rec);
  EXPECT_EQ(std::vector<uint8_t>(rec, rec + 10), std::vector<uint8_t>(10, 0));
  r.WriteRec(3, "ABCDEFGHIJ");
  EXPECT_EQ(r.RecCount(), 3);
  r.ReadRec(3, rec);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(rec), 10), "ABCDEFGHIJ");
  r.ReadRec(0, rec);
  EXPECT_EQ(r.Status, stSeekError);
  r.Reset();
  // The offset of this record, about ten times INT32_MAX, does not fit 32 bits; the write is
  // refused and the file keeps its 30 bytes.
  r.WriteRec(INT32_MAX, "ABCDEFGHIJ");
  EXPECT_EQ(r.Status, stSeekError);
  r.Done();
  EXPECT_EQ(tree.read("c/RECS.DAT").size(), 30u);

  TRecStream again;
  ASSERT_TRUE(again.Init("C:\\RECS.DAT", 10, stOpen | stRewrite));
  EXPECT_EQ(again.RecCount(), 3);  // an existing file is not initialised again
}

// LF ends a line with or without a CR before it, and 0x1A ends the text. Long lines come in pieces
// of 250, so 600 gives 250, 250 and 100; a line of exactly 250 brings no empty piece after it.
TEST_F(Streams, LineReader) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\r\ntwo\nlast", {"one", "two", "last"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"before\x1A"
       "after\n",
       {"before"}},
      {"x\n\x1A", {"x"}},
      {"", {}},
      {std::string(600, 'L') + "\n",
       {std::string(250, 'L'), std::string(250, 'L'), std::string(100, 'L')}},
      {std::string(250, 'E') + "\r\nnext", {std::string(250, 'E'), "next"}},
  };
  for (const auto& c : cases) {
    tree.write("c/TEXT.TXT", c.text);
    TLineReader r;
    ASSERT_TRUE(r.Init("C:\\TEXT.TXT"));
    std::vector<std::string> got;
    String line;
    while (r.ReadLine(line)) got.emplace_back(line);
    EXPECT_EQ(got, c.lines) << c.text.substr(0, 20);
    EXPECT_TRUE(r.Eof());
    EXPECT_EQ(r.Status, stOk);
  }
  TLineReader r;
  tree.write("c/TEXT.TXT", "ab\nabcd\nabc");
  ASSERT_TRUE(r.Init("C:\\TEXT.TXT"));
  r.MaxLineLen = 3;
  String line;
  std::string joined;
  while (r.ReadLine(line)) joined += std::string(line) + "|";
  EXPECT_EQ(joined, "ab|abc|d|abc|");
  EXPECT_EQ(r.LongestLine, 3);
}

TEST_F(Streams, FindFilesAndExistDatei) {
  tree.write("c/A.TXT", "a");
  tree.write("c/B.TXT", "bb");
  tree.write("c/C.DOC", "c");
  tree.mkdir("c/SUB");
  ASSERT_EQ(dos::machineDos().setAttributes("C:\\B.TXT", dos::kAttrHidden), 0);
  TDosFind f;
  // Attribute 0 leaves out the hidden B.TXT, so A.TXT is the single match and the next search ends
  // with 18, no more files.
  ASSERT_TRUE(f.FindFirst("C:\\*.TXT", 0));
  EXPECT_EQ(f.Name, "A.TXT");
  EXPECT_EQ(f.Size(), 1u);
  EXPECT_FALSE(f.FindNext());
  EXPECT_EQ(f.Result, 18);
  EXPECT_TRUE(f.Name.empty());

  std::string names;
  // Returning true stops the search and becomes the result, so SUB is not visited.
  bool stopped = FindFiles("C:\\*.*", AnyFileAttr, [&](const TDosFind& e) {
    names += std::string(e.Name) + " ";
    return e.Name == "C.DOC";
  });
  EXPECT_TRUE(stopped);
  EXPECT_EQ(names, "A.TXT B.TXT C.DOC ");

  EXPECT_TRUE(ExistDatei("C:\\A.TXT", 0));
  EXPECT_FALSE(ExistDatei("C:\\B.TXT", 0));
  EXPECT_TRUE(ExistDatei("C:\\B.TXT", dos::kAttrHidden));
  EXPECT_FALSE(ExistDatei("C:\\SUB", 0));
  EXPECT_TRUE(ExistDatei("C:\\SUB", dos::kAttrDirectory));
  EXPECT_FALSE(ExistDatei("C:\\NONE\\X", AnyFileAttr));

  // stRewrite never replaces a hidden file it could not open.
  ::chmod(tree.path("c/B.TXT").c_str(), 0444);
  TDosStream s;
  EXPECT_FALSE(s.Init("C:\\B.TXT", stOpen | stRewrite));
  // Access was denied, which differs from a missing file; creating it here would have emptied it.
  EXPECT_EQ(s.ErrorInfo, 5);
  EXPECT_EQ(tree.read("c/B.TXT"), "bb");
}

TEST_F(Streams, GermanFileOperations) {
  uint16_t h = 0, n = 0;
  ASSERT_EQ(Dateierstellen("C:\\OPS.DAT", 0, h), 0);
  EXPECT_EQ(DateiBeschreiben(h, "hallo", 5, n), 0);
  EXPECT_EQ(n, 5);
  uint32_t pos = 0;
  EXPECT_EQ(DateiZeigerSetzen(h, 1, SeekOfsAnfang, pos), 0);
  EXPECT_EQ(pos, 1u);
  char buf[8] = {};
  EXPECT_EQ(DateiLesen(h, buf, 8, n), 0);
  EXPECT_EQ(std::string(buf, n), "allo");
  TDaTi stamp;
  // The date is the upper word: year 14 from 1980, month 1, day 1. The lower word holds hour 12
  // from bit 11.
  stamp.L = (uint32_t{(14u << 9) | (1u << 5) | 1u} << 16) | (12u << 11);
  EXPECT_EQ(DateiSetDateTime(h, stamp), 0);
  TDaTi back;
  EXPECT_EQ(DateiGetDateTime(h, back), 0);
  EXPECT_EQ(back.L, stamp.L);
  EXPECT_EQ(DateiSchliessen(h), 0);
  EXPECT_EQ(DateiSchliessen(h), 6);
  uint8_t attr = 0;
  EXPECT_EQ(DateiSetAttr("C:\\OPS.DAT", dos::kAttrReadOnly), 0);
  EXPECT_EQ(DateiGetAttr("C:\\OPS.DAT", attr), 0);
  EXPECT_EQ(attr, dos::kAttrReadOnly);
  // A read-only file can be neither opened for writing nor deleted; both give 5 until the
  // attribute is cleared.
  EXPECT_EQ(DateiOeffnen("C:\\OPS.DAT", RWFM, h), 5);
  EXPECT_EQ(DateiLoeschen("C:\\OPS.DAT"), 5);
  EXPECT_EQ(DateiSetAttr("C:\\OPS.DAT", 0), 0);
  EXPECT_EQ(DateiLoeschen("C:\\OPS.DAT"), 0);
  EXPECT_EQ(DateiOeffnen("C:\\OPS.DAT", ROFM, h), 2);
  EXPECT_EQ(static_cast<uint16_t>(DosFunktion::DateiOeffnen), 0x3D);
}

}  // namespace
}  // namespace lx
