// Line decoder for Modified Huffman (one-dimensional) fax data.
//
// The decoder looks at the stream through a 16-bit window, the next 16 bits with the
// oldest at the top, which starts as 16 zero bits in front of the data; so a page that
// begins with an end-of-line code yields a white first line. Each line is a white run,
// then alternately black and white runs, up to a window whose top eleven bits are zero
// (fill and end of line). A bit pattern that is no code word is skipped up to the next
// end of line, and the bits after it go on filling the same line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "faxpic/mh_codes.h"
#include "faxpic/mh_line.h"
#include "faxpic/mh_lookup.h"

namespace lx::faxpic {

// Where the decoder takes its bytes from.
class MhByteSource {
 public:
  virtual ~MhByteSource() = default;
  // Copies up to `max` bytes to `dst` and returns their number; 0 ends the data (end of
  // file or a read error).
  virtual size_t read(uint8_t* dst, size_t max) = 0;
};

// The bytes of a buffer.
class MhMemorySource : public MhByteSource {
 public:
  explicit MhMemorySource(std::span<const uint8_t> data) : data_(data) {}
  size_t read(uint8_t* dst, size_t max) override;

 private:
  std::span<const uint8_t> data_;
};

// How a code word is found: by comparing the window with the code tables in order (the
// reference) or by table lookup; both give the same matches.
enum class MhSearch { Linear, Table };

class MhDecoder {
 public:
  explicit MhDecoder(MhByteSource& source, MhSearch search = MhSearch::Table);

  // Decodes the next line into the working form; true when it is exactly 1728 pixels long.
  bool decodeLine();

  // Set once a read from the source has failed; the page has ended.
  bool atEnd() const { return end_; }
  // Code words that matched no terminating code.
  uint32_t badCodes() const { return badCodes_; }
  // Lines not exactly 1728 pixels long, bad codes, and every read past the end.
  uint32_t lineErrors() const { return lineErrors_; }
  // Pixels decoded in the last line.
  int position() const { return position_; }
  // Source bytes that have entered the bit register.
  uint64_t bytesTaken() const { return (reg_.shifted + 7) / 8; }

  // The last line with pixel x in bit x mod 8 of byte x div 8, a set bit black.
  const MhLine& workingLine() const { return line_; }
  // The last line with the leftmost pixel in bit 7, a set bit white.
  void pictureLine(MhLine& out) const { toPictureForm(line_, out); }

 private:
  static constexpr int kChunkSize = 2048;
  static constexpr int kLineWords = kLineBytes / 8;
  // The line being decoded as 64-bit words, pixel x in bit x mod 64 of word x div 64
  // (the working form read as little-endian words).
  using LineWords = std::array<uint64_t, kLineWords>;

  // The bit register: the stream from the window's top bit on, most significant bit
  // first; `count` bits are valid, never fewer than the 16 of the window. The line loop
  // keeps it in a local copy.
  struct Register {
    uint64_t bits = 0;
    int count = 16;
    uint64_t shifted = 0;
    uint16_t window() const { return static_cast<uint16_t>(bits >> 48); }
    bool atEol() const { return window() <= 31; }
  };

  template <class Search>
  bool decodeLineWith(const Search& search);
  template <class Search>
  bool decodeRun(const Search& search, MhColour colour, Register& r, int& position);
  void shift(Register& r, int n);
  Register refillFromSource(Register r);
  Register consumeEol(Register r);
  Register skipToEol(Register r);
  static void setBlack(LineWords& line, int from, int to);

  MhByteSource& source_;
  MhSearch search_;
  const MhLookup& lookup_;
  Register reg_;
  std::array<uint8_t, kChunkSize> chunk_{};
  size_t chunkPos_ = 0;
  size_t chunkEnd_ = 0;
  bool sourceDone_ = false;

  bool end_ = false;
  int position_ = 0;
  uint32_t badCodes_ = 0;
  uint32_t lineErrors_ = 0;
  MhLine line_{};
};

}  // namespace lx::faxpic
