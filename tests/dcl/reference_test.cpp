// The kit against streams made by an independent implementation of the format.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/dcl/dcl_support.h"

namespace lx::dcl::test {
namespace {

struct Reference {
  std::filesystem::path packed;
  std::filesystem::path original;
  unsigned type = 0;  // from the name NAME.tT.dD.pk; 99 when the name has no T and D
  unsigned dict = 0;
};

// Streams that differ only in type and dictionary share one original, because the name is cut at
// its first dot: NAME.t1.d2048.pk belongs to NAME.orig.
std::vector<Reference> references() {
  std::vector<Reference> refs;
  for (const auto& e : std::filesystem::directory_iterator(referenceDir())) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() != ".pk") continue;
    Reference r;
    r.packed = e.path();
    r.original = referenceDir() / (name.substr(0, name.find('.')) + ".orig");
    unsigned t = 0, d = 0;
    // The extension test above ensures that the name has a dot, so find() gives a valid offset
    // here. When fewer than two numbers are read, d is still 0.
    r.type = std::sscanf(name.c_str() + name.find('.'), ".t%u.d%u.pk", &t, &d) == 2 ? t : 99;
    r.dict = d;
    refs.push_back(r);
  }
  return refs;
}

class ReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This has to come before references(), whose directory_iterator throws when the directory is
    // missing.
    ASSERT_TRUE(std::filesystem::is_directory(referenceDir()))
        << "reference streams not found: " << referenceDir()
        << " (the shared test data must lie beside the checkout)";
    refs_ = references();
    // Without a minimum, an empty directory would let the loops below pass with nothing tested.
    ASSERT_GE(refs_.size(), 50u);
  }
  std::vector<Reference> refs_;
};

TEST_F(ReferenceTest, EveryStreamExplodesToItsOriginal) {
  for (const Reference& r : refs_) {
    SCOPED_TRACE(r.packed.filename().string());
    const Bytes original = readFile(r.original);
    // Pieces of one and seven bytes make codes straddle the reads, which whole-file reading would
    // hardly ever do.
    for (unsigned chunk : {1u << 30, 1u, 7u}) {
      const Result x = explode(readFile(r.packed), chunk);
      EXPECT_EQ(x.rc, CMP_NO_ERROR);
      EXPECT_TRUE(x.out == original) << "chunk " << chunk << ": " << x.out.size() << " bytes";
    }
  }
}

// After the header (binary, 1024) come the literals "A" and "I", then one match of length 11 at
// distance 2, which gives 13 bytes, then the end code.
TEST_F(ReferenceTest, ClassicExample) {
  const Result x = explode({0x00, 0x04, 0x82, 0x24, 0x25, 0x8F, 0x80, 0x7F});
  EXPECT_EQ(x.rc, CMP_NO_ERROR);
  EXPECT_EQ(std::string(x.out.begin(), x.out.end()), "AIAIAIAIAIAIA");
}

TEST_F(ReferenceTest, ImplodeRoundTripsAndIsNeverLarger) {
  for (const Reference& r : refs_) {
    // Without a type and dictionary in the name there is nothing to pass to implode.
    if (r.type == 99) continue;
    SCOPED_TRACE(r.packed.filename().string());
    const Bytes original = readFile(r.original);
    const Result packed = implode(original, r.type, r.dict);
    ASSERT_EQ(packed.rc, CMP_NO_ERROR);
    EXPECT_LE(packed.out.size(), std::filesystem::file_size(r.packed));
    EXPECT_EQ(packed.out[0], r.type);
    const Result back = explode(packed.out);
    EXPECT_EQ(back.rc, CMP_NO_ERROR);
    EXPECT_TRUE(back.out == original);
  }
}

}  // namespace
}  // namespace lx::dcl::test
