/*
 * Builds fax page files and reads them back. Writing runs from writePages through pageFileBytes,
 * which fills the header and appends the code from encodePage; reading finds the files with
 * existingPages and splits each into header values and code with readPage. Both directions name
 * files through pagePath, so the naming rule stands in one place. No state is kept between calls.
 */
#include "server/jobs/page_file.h"

#include <cstdio>
#include <fstream>

#include "faxpic/mh_encoder.h"

namespace lx::jobs {
namespace {

// Bits above the lower sixteen are dropped, and at + 1 must lie inside the vector, which does not
// grow here.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

uint16_t get16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

constexpr int kRtcEols = 6;

}  // namespace

std::vector<uint8_t> encodePage(const PageBitmap& page) {
  faxpic::MhEncoder encoder;
  encoder.addEol();
  for (const faxpic::MhLine& line : page) encoder.addLine(line);
  // The loop adds five codes. On a page without lines the opening end-of-line code is the sixth,
  // so the return to control is complete there too.
  for (int i = 1; i < kRtcEols; ++i) encoder.addEol();  // with the last line's: six
  return encoder.finish();
}

std::vector<uint8_t> pageFileBytes(const PageBitmap& page, const PageInfo& info) {
  std::vector<uint8_t> bytes(kPageHeaderSize, 0);
  bytes[0] = 'L';
  bytes[1] = 'X';
  bytes[2] = 'F';
  bytes[3] = 'P';
  put16(bytes, 4, 1);
  put16(bytes, 6, kNormalResolution);
  put16(bytes, 8, faxpic::kLinePixels);
  put16(bytes, 10, static_cast<uint32_t>(page.size()));
  put16(bytes, 12, info.page);
  put16(bytes, 14, info.pageCount);
  // At most 31 characters are copied, so byte 47 keeps the zero it was created with and ends a
  // longer CSID.
  for (size_t i = 0; i < info.csid.size() && i < 31; ++i)
    bytes[16 + i] = static_cast<uint8_t>(info.csid[i]);
  // Two 16-bit halves, the lower first, make one little-endian 32-bit value: 65A1B2C3h is stored
  // as C3 B2 A1 65.
  put16(bytes, 48, static_cast<uint32_t>(info.written));
  put16(bytes, 50, static_cast<uint32_t>(info.written >> 16));
  std::vector<uint8_t> mh = encodePage(page);
  bytes.insert(bytes.end(), mh.begin(), mh.end());
  return bytes;
}

// The suffix is appended to the whole name, so a dot already in the fax name stays.
std::filesystem::path pagePath(const std::filesystem::path& fax, int page) {
  char ext[8];
  std::snprintf(ext, sizeof ext, ".%03d", page);
  return fax.string() + ext;
}

// Stops at the first file that fails and leaves the pages written before it in place.
bool writePages(const std::filesystem::path& fax, const std::vector<PageBitmap>& pages,
                const std::string& csid, int64_t now) {
  for (size_t i = 0; i < pages.size(); ++i) {
    PageInfo info{static_cast<uint16_t>(i + 1), static_cast<uint16_t>(pages.size()), csid, now};
    std::vector<uint8_t> bytes = pageFileBytes(pages[i], info);
    std::ofstream out(pagePath(fax, static_cast<int>(i + 1)), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Flushing here makes a failed open or a full disk show up in the stream state, before the
    // destructor closes the file without a report.
    if (!out.flush()) return false;
  }
  return true;
}

std::optional<PageData> readPage(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  // This check must come before get16 and the iterator arithmetic below. A file of exactly 128
  // bytes is accepted and gives empty MH data.
  if (bytes.size() < kPageHeaderSize) return std::nullopt;
  PageData data;
  data.resolution = get16(bytes, 6);
  data.lines = get16(bytes, 10);
  data.mh.assign(bytes.begin() + kPageHeaderSize, bytes.end());
  return data;
}

std::vector<std::filesystem::path> existingPages(const std::filesystem::path& fax) {
  std::vector<std::filesystem::path> pages;
  std::error_code ec;
  for (int page = 1; page <= 999; ++page) {
    std::filesystem::path file = pagePath(fax, page);
    // The first gap ends the list: with F.001, F.002 and F.004 present, two pages are returned.
    // The error code form does not throw, so a directory that cannot be read ends the list as
    // well.
    if (!std::filesystem::is_regular_file(file, ec)) break;
    pages.push_back(file);
  }
  return pages;
}

}  // namespace lx::jobs
