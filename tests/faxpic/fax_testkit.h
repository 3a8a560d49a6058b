// Test pages and tools for the fax tests and benchmarks: bitmaps in picture form, PBM
// files, the netpbm converters run as processes, page files and a strict PCX reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "faxpic/mh_codes.h"
#include "faxpic/mh_decoder.h"
#include "faxpic/mh_line.h"

namespace lx::faxpic::testkit {

using Bytes = std::vector<uint8_t>;
// Lines in picture form: leftmost pixel in bit 7, a set bit white.
using Bitmap = std::vector<MhLine>;

MhLine whiteLine();
Bitmap whitePage(int lines);
Bitmap blackPage(int lines);
// Alternate pixels: every run one pixel long.
Bitmap stripesPage(int lines);
// Every pixel black or white at random.
Bitmap noisePage(int lines, uint32_t seed);
// Random runs, every line ending in black at x = 1727.
Bitmap rightEdgePage(int lines, uint32_t seed);
// Text lines drawn by pbmtext, placed on 1728-pixel lines; empty without pbmtext.
Bitmap textPage(const std::string& text);

// Raw PBM (P4) of a bitmap; and back (narrower images are filled with white).
Bytes toPbm(const Bitmap& bitmap);
std::optional<Bitmap> fromPbm(const Bytes& pbm);

bool haveTool(const std::string& name);
// Runs `command` with `input` on its standard input; its standard output, or nothing
// when it fails.
std::optional<Bytes> runFilter(const std::string& command, const Bytes& input);
// The MH data that pbmtog3 makes of a bitmap.
std::optional<Bytes> pbmtog3(const Bitmap& bitmap);

// A page file: the 128-byte page header (normal resolution) followed by the MH data.
Bytes pageFile(const Bytes& mh);

struct PcxPicture {
  uint16_t maxY = 0;
  Bitmap lines;
};
// Reads a monochrome 1728-pixel PCX strictly: header fields as faxpic writes them, every
// line exactly 216 bytes decoded with no run crossing into the next line, and no bytes
// left over; the error text when anything differs.
PcxPicture readPcx(const Bytes& pcx, std::string& error);

Bytes readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const Bytes& data);

// A fresh directory, removed with everything in it at the end of the scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace lx::faxpic::testkit

namespace lx::faxpic::testkit {

// Everything the decoder gives for a stream: the lines in picture form, their positions
// and verdicts, and the counters at the end.
struct DecodeTrace {
  Bitmap lines;
  std::vector<int> positions;
  std::vector<bool> good;
  uint32_t badCodes = 0;
  uint32_t lineErrors = 0;
  uint64_t bytesTaken = 0;
  bool ended = false;  // false when `maxLines` stopped the decoding first

  bool operator==(const DecodeTrace&) const = default;
};
DecodeTrace decodeAll(const Bytes& mh, MhSearch search, size_t maxLines = 1000000);

// Bits written as '0' and '1' (anything else is ignored), packed most significant bit
// first, the last byte filled with 0 bits.
Bytes bitBytes(const std::string& bits);
// The code bits of a run: a make-up code when the run is 64 or more, then a terminating code.
std::string runBits(MhColour colour, int run);
inline const std::string kEolBits = "000000000001";

}  // namespace lx::faxpic::testkit

namespace lx::faxpic::testkit {

// White lines the decoder yields after the last line of a page that ends in `eols`
// end-of-line codes (the one that ends the last line included). Each EOL directly after
// an EOL is a white line; but the last 16 bits of the data never leave the window, so
// the last EOL is not consumed, and neither is the one before it when fewer than 4 fill
// bits follow the last EOL.
size_t whiteLinesAfterPage(const Bytes& mh, int eols);

}  // namespace lx::faxpic::testkit

namespace lx::faxpic::testkit {

// The built faxpic run as a process on a workstation of its own (its drive C: is
// workstation()/C), standard output to a file or, with `onTerminal`, a pseudo-terminal.
class FaxpicRun {
 public:
  FaxpicRun();
  // The host directory faxpic runs in (its current directory).
  const std::filesystem::path& directory() const { return directory_; }

  struct Result {
    int exitCode = -1;
    Bytes output;
  };
  Result run(const std::vector<std::string>& args, bool onTerminal = false) const;
  // Runs with files limited to `maxFileBytes`: writes beyond fail as on a full disk.
  Result runWithFileLimit(const std::vector<std::string>& args, size_t maxFileBytes) const;

 private:
  Result start(const std::vector<std::string>& args, bool onTerminal, size_t maxFileBytes) const;

  TempDir workstation_;
  std::filesystem::path directory_;
};

}  // namespace lx::faxpic::testkit
