// A program that declares a stamp and never reads it still carries it: this test binary
// is linked with section garbage collection and scans its own file.
#include <gtest/gtest.h>

#include <fstream>

#include "stamp/scan.h"
#include "stamp/stamp.h"
#include "tests/stamp/file_source.h"

LX_VERSION_STAMP(lx::stamp::makeStamp("9.99z STAMPTST.EXE (0042)", "(c) the test"));

namespace lx::stamp::test {
namespace {

TEST(StampDeclaration, TheLinkedProgramCarriesItsStamp) {
  FileSource self("/proc/self/exe");
  ASSERT_TRUE(self.ok());
  const ScanResult r = scan(self);
  EXPECT_EQ(r.versionText, "9.99z STAMPTST.EXE (0042)");
  EXPECT_EQ(r.copyright, "(c) the test");
}

}  // namespace
}  // namespace lx::stamp::test
