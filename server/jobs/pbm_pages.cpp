/*
 * Turns the text or binary form of a PBM picture into page bitmaps. A Reader takes the header
 * tokens, then its position serves as the start of the pixel data: fixed for P4, where each
 * pixel's byte is computed from it, and moving for P1, where pixels are read one by one. PBM marks
 * black with 1 while a fax line holds 1 for white, so lines start all white and black pixels clear
 * bits.
 */
#include "server/jobs/pbm_pages.h"

#include <cctype>

namespace lx::jobs {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  // The next header token; comments and white space are skipped.
  void skipSpace() {
    while (at_ < b_.size() &&
           (std::isspace(static_cast<unsigned char>(b_[at_])) || b_[at_] == '#')) {
      if (b_[at_] == '#')
        while (at_ < b_.size() && b_[at_] != '\n') ++at_;
      else
        ++at_;
    }
  }
  std::string token() {
    skipSpace();
    std::string t;
    // The limit of twelve characters keeps binary data without white space from being gathered
    // into one long token.
    while (at_ < b_.size() && !std::isspace(static_cast<unsigned char>(b_[at_])) && t.size() < 12)
      t += b_[at_++];
    return t;
  }
  size_t at_ = 0;
  std::string_view b_;
};

// Gives -1 for anything but one to six digits; the length limit also keeps std::stoi within range.
int dimension(const std::string& t) {
  if (t.empty() || t.size() > 6) return -1;
  for (char c : t)
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  return std::stoi(t);
}

}  // namespace

std::optional<std::vector<PageBitmap>> pbmPages(std::string_view bytes, std::string& error) {
  Reader r(bytes);
  std::string magic = r.token();
  int width = dimension(r.token());
  int height = dimension(r.token());
  // The height limit amounts to 999 pages, the most that three-digit page numbers can name.
  if ((magic != "P4" && magic != "P1") || width <= 0 || height <= 0 || height > 999 * kPageLines) {
    error = "no PBM picture (P1 or P4)";
    return std::nullopt;
  }
  // Exactly one character is passed over, because the first P4 data byte may itself have the value
  // of a blank or of '#'.
  ++r.at_;  // the blank after the header
  // P4 rows are padded to whole bytes: a width of 10 takes 2 bytes per row.
  size_t rowBytes = static_cast<size_t>((width + 7) / 8);
  std::vector<PageBitmap> pages;
  for (int y = 0; y < height; ++y) {
    if (y % kPageLines == 0) pages.push_back({});
    faxpic::MhLine line;
    line.fill(0xFF);
    for (int x = 0; x < width; ++x) {
      bool black = false;
      if (magic == "P4") {
        size_t at = r.at_ + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8);
        if (at >= bytes.size()) {
          error = "PBM picture cut short";
          return std::nullopt;
        }
        black = (static_cast<unsigned char>(bytes[at]) >> (7 - x % 8)) & 1;
      } else {
        r.skipSpace();  // plain pixels may stand without blanks between them
        if (r.at_ >= bytes.size() || (bytes[r.at_] != '0' && bytes[r.at_] != '1')) {
          error = "PBM picture cut short";
          return std::nullopt;
        }
        black = bytes[r.at_++] == '1';
      }
      // Pixels beyond the fax line are still read, which keeps the P1 position right, but not
      // stored, as the index would leave the line. For x = 10 the mask is 20h in byte 1.
      if (black && x < faxpic::kLinePixels)
        line[static_cast<size_t>(x / 8)] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    }
    pages.back().push_back(line);
  }
  return pages;
}

}  // namespace lx::jobs
