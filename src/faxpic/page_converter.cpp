/*
 * Chains line decoding, the change to picture form and PCX coding, and offers a whole-page
 * conversion in memory on top. The line buffers belong to the converter and are reused by each
 * call.
 */
#include "faxpic/page_converter.h"

#include <algorithm>

namespace lx::faxpic {

std::span<const uint8_t> PageConverter::nextLine() {
  // The result is ignored on purpose of the line count: a bad line is still put out, and the
  // decoder has already counted its error.
  decoder_.decodeLine();
  decoder_.pictureLine(picture_);
  ++lines_;
  return std::span<const uint8_t>(coded_).first(encodePcxLine(picture_, coded_));
}

std::vector<uint8_t> convertPageToPcx(std::span<const uint8_t> mh, MhSearch search) {
  MhMemorySource source(mh);
  PageConverter converter(source, search);
  // Room for the header comes first, since its line count is known only after the loop.
  std::vector<uint8_t> out(PcxHeader::kSize);
  while (!converter.done()) {
    std::span<const uint8_t> line = converter.nextLine();
    out.insert(out.end(), line.begin(), line.end());
  }
  PcxHeader header;
  header.setLineCount(converter.lines());
  std::copy(header.bytes().begin(), header.bytes().end(), out.begin());
  return out;
}

}  // namespace lx::faxpic
