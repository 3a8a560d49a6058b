/*
 * Turns one fax page file into a PCX picture, reporting progress and failures on the console. The
 * command line is resolved to two names, both files are opened as buffered streams, and the
 * conversion draws bytes from the source as the decoder needs them and writes each coded line at
 * once. The number of lines is known only at the end, so the header goes out twice. The exit code
 * is 0 for a fully written target and 1 otherwise.
 */
#include "faxpic/faxpic_run.h"

#include <string_view>

#include "faxpic/faxpic_console.h"
#include "faxpic/faxpic_names.h"
#include "faxpic/page_converter.h"
#include "faxpic/stream_source.h"
#include "platform/dos/dos.h"
#include "shared/cp437.h"
#include "shared/streams.h"
#include "shared/strings.h"

namespace lx::faxpic {

namespace {

using namespace lx::literals;

constexpr uint16_t kBufferSize = 2048;
constexpr int32_t kPageHeaderSize = 128;

constexpr std::string_view kBanner = "FAXPIC v1.00b\r\n(c) 1995 Lumarex\r\n\r\n";
constexpr std::string_view kSyntax = "Syntax: FAXPIC Quelldatei [.ext] [Zieldatei [.ext]]\r\n";

std::string quoted(std::string_view name) {
  // AFh and AEh are the CP437 guillemets, so page.pcx is shown as »PAGE.PCX«.
  return std::string("\xAF") + std::string(std::string_view(UpperString(name))) + "\xAE";
}

void cannotCreate(FaxpicConsole& console, std::string_view target) {
  console.write("Zieldatei "_cp);
  console.write(quoted(target));
  console.write(" kann nicht angelegt werden\r\n"_cp);
}

void cannotWrite(FaxpicConsole& console, std::string_view target) {
  console.write("\r\nZieldatei "_cp);
  console.write(quoted(target));
  console.write(" kann nicht geschrieben werden\r\n"_cp);
}

// Writes the header with a line count of 0, every line as it is decoded, then the header
// with the final count; false when the target could not be written.
bool convert(TBufStream& source, TBufStream& target, FaxpicConsole& console) {
  PcxHeader header;
  target.Write(header.bytes().data(), header.bytes().size());
  // The seek must come before the byte source is built, which takes the bytes left from the
  // stream's position: a 1000-byte file gives the decoder 872.
  source.Seek(kPageHeaderSize);
  MhStreamSource bytes(source);
  PageConverter converter(bytes);
  console.startCounters();
  // Decoding errors do not stop the loop, only the end of the data does. A page without data still
  // yields one line, as the end shows only when a shift runs out of bits.
  while (!converter.done()) {
    std::span<const uint8_t> line = converter.nextLine();
    target.Write(line.data(), line.size());
    console.showCounters(converter.errors(), converter.lines());
  }
  console.endCounters(converter.errors(), converter.lines());
  header.setLineCount(converter.lines());
  // The final header has the same 128 bytes as the first, so it replaces that one in place and
  // leaves the lines behind it alone.
  target.Seek(0);
  target.Write(header.bytes().data(), header.bytes().size());
  target.Flush(FlushModeWrite);
  return target.Status == stOk;
}

// True when both names lead to the same file: creating the target would wipe the page.
}  // namespace

int runFaxpic(std::span<const std::string> args, FaxpicConsole& console) {
  console.write(kBanner);
  if (args.empty()) {
    console.write(kSyntax);
    return 1;
  }
  std::string source = sourceFileName(args[0]);
  std::string target = targetFileName(source, args.size() > 1 ? args[1] : std::string());
  TBufStream in;
  if (!in.Init(source, stOpenRead, kBufferSize)) {
    cannotCreate(console, target);
    return 1;
  }
  TBufStream out;
  // The name check must stay in front of the Init: with stCreate the page would be emptied before
  // it is read.
  if (dos::machineDos().sameFile(source, target) || !out.Init(target, stCreate, kBufferSize)) {
    in.Done();
    cannotCreate(console, target);
    return 1;
  }
  bool written = convert(in, out, console);
  out.Done();
  in.Done();
  // The status is read once more after Done, so a failure while closing also ends with exit code
  // 1.
  if (!written || out.Status != stOk) {
    cannotWrite(console, target);
    return 1;
  }
  return 0;
}

}  // namespace lx::faxpic
