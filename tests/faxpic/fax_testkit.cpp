/*
 * Makes test pages, turns them into PBM and fax data and back, and examines what the decoder and
 * the faxpic program produce. Pages are bitmaps in which a set bit is white; PBM has it the other
 * way round, so both conversions invert. Outside converters run through the shell on files in a
 * temporary directory, and their failure comes back as an empty optional. The faxpic program is
 * started directly as a child process, whose output is read to its end before the exit status is
 * collected.
 */
#include "fax_testkit.h"

#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

namespace lx::faxpic::testkit {

namespace {

// The byte is x / 8 and the mask counts from the left: x = 10 gives byte 1 and mask 0x20. There is
// no range check, so x must lie within the line.
void setPixel(MhLine& line, int x, bool white) {
  uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
  if (white)
    line[x >> 3] |= bit;
  else
    line[x >> 3] &= static_cast<uint8_t>(~bit);
}

// Skips white space and comments of a PBM header, then reads one decimal number.
bool readPbmNumber(const Bytes& b, size_t& at, int& value) {
  // A comment is skipped up to its newline, which the next round then takes as white space.
  while (at < b.size() && (std::isspace(b[at]) || b[at] == '#')) {
    if (b[at] == '#')
      while (at < b.size() && b[at] != '\n') ++at;
    else
      ++at;
  }
  if (at >= b.size() || !std::isdigit(b[at])) return false;
  value = 0;
  // Reading stops once the value has six digits, so it stays below 1000000 and the int cannot
  // overflow.
  while (at < b.size() && std::isdigit(b[at]) && value < 100000)
    value = value * 10 + (b[at++] - '0');
  return true;
}

// The caller must make sure of 128 bytes first. Every difference is gathered into one text, and
// bytes 10 and 11, the last line number, are left to readPcx because they vary with the page.
bool sameHeaderAsFaxpic(const Bytes& pcx, std::string& error) {
  // Words are stored low byte first: 0xBF 0x06 is 1727.
  auto word = [&](size_t at) { return pcx[at] | (pcx[at + 1] << 8); };
  std::ostringstream why;
  if (pcx[0] != 10 || pcx[1] != 2 || pcx[2] != 1 || pcx[3] != 1) why << "identification; ";
  if (word(4) != 0 || word(6) != 0 || word(8) != 1727) why << "window; ";
  if (word(12) != 640 || word(14) != 200) why << "resolution; ";
  if (pcx[65] != 1 || word(66) != 216) why << "planes or line size; ";
  auto zero = [&](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k)
      if (pcx[k] != 0) return false;
    return true;
  };
  // The ranges exclude their end, so bytes 65 to 67, which hold planes and line size, are left
  // out.
  if (!zero(16, 65) || !zero(68, 128)) why << "palette or filler not 0; ";
  error = why.str();
  return error.empty();
}

}  // namespace

MhLine whiteLine() {
  MhLine l;
  l.fill(0xFF);
  return l;
}

Bitmap whitePage(int lines) {
  return Bitmap(static_cast<size_t>(lines), whiteLine());
}

Bitmap blackPage(int lines) {
  // A value-initialised line has all bits 0, which is black in this form.
  return Bitmap(static_cast<size_t>(lines), MhLine{});
}

Bitmap stripesPage(int lines) {
  MhLine l;
  // 0x55 is 01010101, so each line starts with a black pixel. Since MH lines begin with a white
  // run, coding it needs a white run of length 0 first.
  l.fill(0x55);
  return Bitmap(static_cast<size_t>(lines), l);
}

Bitmap noisePage(int lines, uint32_t seed) {
  // The generator's sequence is fixed by the standard, so the same seed gives the same page on
  // every machine.
  std::mt19937 rng(seed);
  Bitmap page(static_cast<size_t>(lines));
  for (MhLine& l : page)
    for (uint8_t& b : l) b = static_cast<uint8_t>(rng());
  return page;
}

Bitmap rightEdgePage(int lines, uint32_t seed) {
  std::mt19937 rng(seed);
  Bitmap page(static_cast<size_t>(lines), whiteLine());
  for (size_t y = 0; y < page.size(); ++y) {
    // Runs of every length class: short ones, up to a make-up code, up to the whole line.
    uint32_t maxRun = y % 3 == 0 ? 8 : y % 3 == 1 ? 200 : 1800;
    bool white = rng() % 2 == 0;
    for (int x = 0; x < kLinePixels;) {
      // A run is 1 to maxRun pixels long; one that goes past the right edge is cut there by the
      // inner loop.
      int run = 1 + static_cast<int>(rng() % maxRun);
      for (int k = 0; k < run && x < kLinePixels; ++k) setPixel(page[y], x++, white);
      white = !white;
    }
    // Whatever the last run was, the final pixel becomes black. After a white run this leaves a
    // black run of one pixel at the very edge.
    setPixel(page[y], kLinePixels - 1, false);
  }
  return page;
}

// An image wider than 1728 pixels is refused by fromPbm, so overlong text gives an empty page just
// as a missing pbmtext does.
Bitmap textPage(const std::string& text) {
  std::optional<Bytes> pbm = runFilter("pbmtext", Bytes(text.begin(), text.end()));
  if (!pbm) return {};
  std::optional<Bitmap> page = fromPbm(*pbm);
  return page ? *page : Bitmap{};
}

Bytes toPbm(const Bitmap& bitmap) {
  std::string head = "P4\n1728 " + std::to_string(bitmap.size()) + "\n";
  Bytes out(head.begin(), head.end());
  // 1728 pixels are exactly 216 bytes, so the rows need no padding.
  for (const MhLine& l : bitmap)
    for (uint8_t b : l) out.push_back(static_cast<uint8_t>(~b));
  return out;
}

std::optional<Bitmap> fromPbm(const Bytes& pbm) {
  if (pbm.size() < 3 || pbm[0] != 'P' || pbm[1] != '4') return std::nullopt;
  size_t at = 2;
  int width = 0, height = 0;
  if (!readPbmNumber(pbm, at, width) || !readPbmNumber(pbm, at, height)) return std::nullopt;
  ++at;  // the single white-space byte before the raster
  // PBM rows are padded to whole bytes: a width of 10 takes 2 bytes.
  size_t rowBytes = static_cast<size_t>(width + 7) / 8;
  // Checked before any pixel is read, so the loops below stay inside the data. Bytes after the
  // raster are ignored.
  if (width > kLinePixels || pbm.size() < at + rowBytes * static_cast<size_t>(height))
    return std::nullopt;
  Bitmap page(static_cast<size_t>(height), whiteLine());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The leftmost pixel is the top bit: for x = 3 the byte is shifted right by 4.
      bool black = (pbm[at + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8)] >>
                    (7 - x % 8)) &
                   1;
      setPixel(page[static_cast<size_t>(y)], x, !black);
    }
  return page;
}

// The name goes into a shell line as it stands, so it must be a plain command name.
bool haveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The command may carry arguments, as the shell splits it. Files instead of pipes mean that
// neither side can block on a full pipe. The output is read into memory before the directory goes
// away with `dir`.
std::optional<Bytes> runFilter(const std::string& command, const Bytes& input) {
  TempDir dir;
  std::filesystem::path in = dir.path() / "in", out = dir.path() / "out";
  writeFile(in, input);
  std::string line = command + " <'" + in.string() + "' >'" + out.string() + "' 2>/dev/null";
  if (std::system(line.c_str()) != 0) return std::nullopt;
  return readFile(out);
}

std::optional<Bytes> pbmtog3(const Bitmap& bitmap) {
  return runFilter("pbmtog3", toPbm(bitmap));
}

Bytes pageFile(const Bytes& mh) {
  Bytes page(128 + mh.size(), 0);
  page[6] = 100;  // normal vertical resolution
  std::copy(mh.begin(), mh.end(), page.begin() + 128);
  return page;
}

// On an error the lines read so far are returned as well, so the caller has to look at `error` and
// not at the picture to know whether it is valid.
PcxPicture readPcx(const Bytes& pcx, std::string& error) {
  PcxPicture pic;
  if (pcx.size() < 128) {
    error = "shorter than the header";
    return pic;
  }
  if (!sameHeaderAsFaxpic(pcx, error)) return pic;
  pic.maxY = static_cast<uint16_t>(pcx[10] | (pcx[11] << 8));
  size_t at = 128;
  while (at < pcx.size()) {
    MhLine line{};
    size_t x = 0;
    while (x < line.size()) {
      if (at >= pcx.size()) {
        error = "line " + std::to_string(pic.lines.size()) + " cut short";
        return pic;
      }
      uint8_t b = pcx[at++];
      size_t count = 1;
      // The low six bits of such a byte are the count for the byte that follows: 0xC5 0x00 is five
      // black bytes. A data byte of 0xC0 or more has to be written as a run even when single. A
      // white line is 63 + 63 + 63 + 27 bytes, its last run 0xDB 0xFF.
      if (b >= 0xC0) {
        count = b - 0xC0u;
        if (at >= pcx.size() || count == 0 || x + count > line.size()) {
          error = "bad run in line " + std::to_string(pic.lines.size());
          return pic;
        }
        b = pcx[at++];
      }
      for (size_t k = 0; k < count; ++k) line[x++] = b;
    }
    pic.lines.push_back(line);
  }
  error.clear();
  return pic;
}

// A file that cannot be opened gives empty data, the same as an empty file.
Bytes readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The stream is closed on return, so a process started afterwards sees the whole file.
void writeFile(const std::filesystem::path& p, const Bytes& data) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

TempDir::TempDir() {
  // mkdtemp replaces the X characters in place, so it needs a writable string; afterwards
  // `pattern` is the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "lxfax-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code keeps the destructor from throwing when something cannot be
  // removed.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace lx::faxpic::testkit

namespace lx::faxpic::testkit {

DecodeTrace decodeAll(const Bytes& mh, MhSearch search, size_t maxLines) {
  MhMemorySource source(mh);
  MhDecoder decoder(source, search);
  DecodeTrace t;
  while (!decoder.atEnd() && t.lines.size() < maxLines) {
    // The line is decoded first; its position and picture are asked for afterwards, so the three
    // lists stay in step, one entry per line.
    t.good.push_back(decoder.decodeLine());
    t.positions.push_back(decoder.position());
    MhLine picture;
    decoder.pictureLine(picture);
    t.lines.push_back(picture);
  }
  t.badCodes = decoder.badCodes();
  t.lineErrors = decoder.lineErrors();
  t.bytesTaken = decoder.bytesTaken();
  t.ended = decoder.atEnd();
  return t;
}

// `n` counts accepted bits only, so blanks between codes do no harm. The 12 bits of kEolBits
// become 0x00 0x10.
Bytes bitBytes(const std::string& bits) {
  Bytes out;
  int n = 0;
  for (char c : bits) {
    if (c != '0' && c != '1') continue;
    if (n % 8 == 0) out.push_back(0);
    if (c == '1') out.back() |= static_cast<uint8_t>(0x80 >> (n % 8));
    ++n;
  }
  return out;
}

std::string runBits(MhColour colour, int run) {
  auto text = [](const MhCode& c) {
    std::string s;
    for (int b = c.bits - 1; b >= 0; --b) s += ((c.code >> b) & 1) ? '1' : '0';
    return s;
  };
  std::string s;
  // Make-up codes start at 64, hence the minus 1: a run of 70 takes entry 0 and terminating code
  // 6, and 1728 takes entry 26 and terminating code 0.
  if (run >= kMhMakeupStep) s = text(mhMakeupCodes(colour)[run / kMhMakeupStep - 1]);
  return s + text(mhTerminatingCodes(colour)[run % kMhMakeupStep]);
}

}  // namespace lx::faxpic::testkit

namespace lx::faxpic::testkit {

size_t whiteLinesAfterPage(const Bytes& mh, int eols) {
  int fill = 0;
  // Counts the 0 bits after the last 1 bit: whole zero bytes here, then the low zeros of the byte
  // before them. Data ending in 0x10 has 4 and gives eols - 1; data ending in 0x01 has none and
  // gives eols - 2.
  for (auto b = mh.rbegin(); b != mh.rend() && *b == 0; ++b) fill += 8;
  size_t last = mh.size() - 1 - static_cast<size_t>(fill / 8);
  // With empty or all-zero data `last` wraps round to the largest size_t, and this test keeps it
  // from being used as an index.
  if (last < mh.size()) fill += std::countr_zero(mh[last]);
  return static_cast<size_t>(fill >= 4 ? eols - 1 : eols - 2);
}

}  // namespace lx::faxpic::testkit

namespace lx::faxpic::testkit {

namespace {

// The pointers lead into `strings`, which must outlive the result unchanged. execve needs the null
// pointer at the end.
std::vector<char*> argvOf(std::vector<std::string>& strings) {
  std::vector<char*> v;
  for (std::string& s : strings) v.push_back(s.data());
  v.push_back(nullptr);
  return v;
}

// Waits for the child, reading what it writes to `fd` until it closes.
FaxpicRun::Result collect(pid_t pid, int fd) {
  FaxpicRun::Result r;
  uint8_t buf[4096];
  for (;;) {
    // Reading comes before waiting: a child with more output than the pipe holds would block, and
    // waiting for it first would never end.
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;  // a pseudo-terminal reports EIO once the child has gone
    r.output.insert(r.output.end(), buf, buf + n);
  }
  ::close(fd);
  int status = 0;
  // A child ended by a signal has no exit code and keeps the -1 of the default.
  if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  return r;
}

}  // namespace

// Relies on workstation_ being declared before directory_, since members are initialised in that
// order.
FaxpicRun::FaxpicRun() : directory_(workstation_.path() / "work") {
  std::filesystem::create_directories(directory_);
}

FaxpicRun::Result FaxpicRun::run(const std::vector<std::string>& args, bool onTerminal) const {
  return start(args, onTerminal, 0);
}

FaxpicRun::Result FaxpicRun::runWithFileLimit(const std::vector<std::string>& args,
                                              size_t maxFileBytes) const {
  return start(args, false, maxFileBytes);
}

FaxpicRun::Result FaxpicRun::start(const std::vector<std::string>& args, bool onTerminal,
                                   size_t maxFileBytes) const {
  std::vector<std::string> argv = {std::string(LX_BIN_DIR) + "/faxpic"};
  argv.insert(argv.end(), args.begin(), args.end());
  // This is the child's whole environment; nothing of the tester's own settings gets through.
  std::vector<std::string> env = {"LX_WORKSTATION=" + workstation_.path().string(),
                                  "PATH=/usr/bin:/bin", "HOME=" + workstation_.path().string()};
  // Runs in the child and never returns. _exit skips destructors, so the child does not remove the
  // temporary directories that the parent still uses.
  auto exec = [&] {
    // By default SIGXFSZ would kill the program at the limit. Ignored, which outlasts execve, it
    // lets the write fail with an error that the program can report.
    if (maxFileBytes > 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{maxFileBytes, maxFileBytes};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (::chdir(directory_.c_str()) != 0) ::_exit(126);
    std::vector<char*> a = argvOf(argv), e = argvOf(env);
    ::execve(a[0], a.data(), e.data());
    ::_exit(127);
  };
  int fd = -1;
  pid_t pid = -1;
  if (onTerminal) {
    termios raw{};
    ::cfmakeraw(&raw);  // no line-end translation: the test sees the bytes written
    pid = ::forkpty(&fd, nullptr, &raw, nullptr);
    if (pid == 0) exec();
  } else {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    pid = ::fork();
    if (pid == 0) {
      ::dup2(pipeFds[1], 1);
      ::close(pipeFds[0]);
      ::close(pipeFds[1]);
      // Only standard output was redirected; the other streams stay those of the test.
      exec();
    }
    ::close(pipeFds[1]);
    // The parent's copy of the write end is closed above; left open, it would keep the read in
    // collect() from ever seeing the end.
    fd = pipeFds[0];
  }
  if (pid < 0) return {};
  return collect(pid, fd);
}

}  // namespace lx::faxpic::testkit
