// Fax page files: a 128-byte header, then the page's lines in Modified Huffman code
// (one-dimensional T.4): an end-of-line code before the first line and after every line,
// six in all at the end (the return to control). A fax F has the pages F.001, F.002, ...
//
// Header (little-endian):  0  "LXFP"            4  version 1
//                          6  100 = normal resolution (200 = fine)
//                          8  line width 1728   10 number of lines
//                         12  page number       14 page count
//                         16  CSID, zero-terminated, 32 bytes
//                         48  time of writing, seconds since 1970 (32 bits)
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "server/jobs/text_pages.h"

namespace lx::jobs {

inline constexpr size_t kPageHeaderSize = 128;
inline constexpr uint16_t kNormalResolution = 100;

struct PageInfo {
  uint16_t page = 1;
  uint16_t pageCount = 1;
  std::string csid;
  int64_t written = 0;
};

// The MH code of a page (without the header).
std::vector<uint8_t> encodePage(const PageBitmap& page);
// A whole page file.
std::vector<uint8_t> pageFileBytes(const PageBitmap& page, const PageInfo& info);
// The name of page `page` of fax file `fax`: fax + "." + three digits.
std::filesystem::path pagePath(const std::filesystem::path& fax, int page);

// Writes the pages of a fax (F.001 ...); false when a file cannot be written.
bool writePages(const std::filesystem::path& fax, const std::vector<PageBitmap>& pages,
                const std::string& csid, int64_t now);

// A page file as read back: the header's line count and the MH data after the header.
struct PageData {
  uint16_t resolution = 0;
  uint16_t lines = 0;
  std::vector<uint8_t> mh;
};
std::optional<PageData> readPage(const std::filesystem::path& file);
// The pages F.001 ... that exist, in order.
std::vector<std::filesystem::path> existingPages(const std::filesystem::path& fax);

}  // namespace lx::jobs
