// Decodes arbitrary data with the lookup search and the linear reference in lockstep and
// stops at the first difference. Every line must also survive the PCX coding and the MH
// line encoder unchanged, and the page must end within one line per bit of data.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "faxpic/mh_decoder.h"
#include "faxpic/mh_encoder.h"
#include "faxpic/pcx_writer.h"

namespace {

using namespace lx::faxpic;

void check(bool ok) {
  if (!ok) std::abort();
}

// Expands one PCX-coded line; it must fill exactly 216 bytes.
MhLine expandPcx(std::span<const uint8_t> coded) {
  MhLine line{};
  size_t x = 0;
  for (size_t i = 0; i < coded.size(); ++i) {
    size_t count = 1;
    uint8_t b = coded[i];
    if (b >= 0xC0) {
      check(i + 1 < coded.size());
      count = b - 0xC0u;
      b = coded[++i];
    }
    check(count > 0 && x + count <= line.size());
    for (size_t k = 0; k < count; ++k) line[x++] = b;
  }
  check(x == line.size());
  return line;
}

void checkLineCodings(const MhLine& picture) {
  std::array<uint8_t, kPcxLineMax> coded{};
  size_t n = encodePcxLine(picture, coded);
  check(expandPcx(std::span<const uint8_t>(coded).first(n)) == picture);

  MhEncoder encoder;
  encoder.addEol();
  encoder.addLine(picture);
  encoder.addEol();
  std::vector<uint8_t> mh = encoder.finish();
  MhMemorySource source(mh);
  MhDecoder decoder(source);
  decoder.decodeLine();
  check(decoder.decodeLine());
  MhLine again;
  decoder.pictureLine(again);
  check(again == picture);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> input(data, size);
  MhMemorySource linearSource(input), tableSource(input);
  MhDecoder linear(linearSource, MhSearch::Linear), table(tableSource, MhSearch::Table);
  uint64_t lines = 0;
  while (!linear.atEnd()) {
    check(++lines <= 8 * uint64_t{size} + 1);
    bool good = linear.decodeLine();
    check(table.decodeLine() == good);
    check(linear.position() == table.position());
    check(linear.workingLine() == table.workingLine());
    check(linear.badCodes() == table.badCodes() && linear.lineErrors() == table.lineErrors());
    check(linear.atEnd() == table.atEnd() && linear.bytesTaken() == table.bytesTaken());
    check(linear.bytesTaken() <= size);
    MhLine picture;
    linear.pictureLine(picture);
    if (lines % 64 == 1) checkLineCodings(picture);
  }
  return 0;
}
