// Converts the MH data of one fax page into the lines of a PCX picture, line by line,
// every line written whether it decoded well or not.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "faxpic/mh_decoder.h"
#include "faxpic/pcx_writer.h"

namespace lx::faxpic {

class PageConverter {
 public:
  explicit PageConverter(MhByteSource& source, MhSearch search = MhSearch::Table)
      : decoder_(source, search) {}

  // True once the page data has ended.
  bool done() const { return decoder_.atEnd(); }
  // Decodes the next line and returns its PCX coding (valid until the next call).
  std::span<const uint8_t> nextLine();

  uint64_t lines() const { return lines_; }
  const MhDecoder& decoder() const { return decoder_; }
  // Bad codes and line errors together, as the console shows them.
  uint64_t errors() const {
    return uint64_t{decoder_.badCodes()} + uint64_t{decoder_.lineErrors()};
  }

 private:
  MhDecoder decoder_;
  MhLine picture_{};
  std::array<uint8_t, kPcxLineMax> coded_{};
  uint64_t lines_ = 0;
};

// The whole PCX file for the MH data of one page (the data after the page header).
std::vector<uint8_t> convertPageToPcx(std::span<const uint8_t> mh,
                                      MhSearch search = MhSearch::Table);

}  // namespace lx::faxpic
