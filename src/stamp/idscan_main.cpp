// idscan Filename [.ext] [/v]: lists the version stamp and checksum of program files.
// Started with host paths (names with "/", as a shell's wildcard expands them), it lists
// each of those files under the name given.
#include <string>
#include <vector>

#include "platform/dos/command_line.h"
#include "shared/cp437.h"
#include "shared/streams.h"
#include "stamp/dos_scan_source.h"
#include "stamp/host_scan_source.h"
#include "stamp/idscan_text.h"
#include "stamp/scan.h"
#include "stamp/stamps.h"

LX_VERSION_STAMP(lx::stamp::kIdscanStamp);

namespace lx::stamp {
namespace {

constexpr uint8_t kNotVolume = AnyFileAttr;

void out(std::string_view text) {
  dos::writeText(dos::kStdOut, text);
}

// The parameter with the first default extension that names an existing file.
std::string withDefaultExtension(const std::string& name) {
  for (const char* ext : {"EXE", "NLM", "DLL"}) {
    const std::string candidate = name + "." + ext;
    if (ExistDatei(candidate, kNotVolume)) return candidate;
  }
  return name;
}

std::string directoryOf(const std::string& mask) {
  const size_t cut = mask.find_last_of("\\/:");
  return cut == std::string::npos ? std::string() : mask.substr(0, cut + 1);
}

// The progress line of one file on the console: name, " : " and the dots.
class Progress {
 public:
  Progress(std::string_view name, bool shown) : shown_(shown), width_(name.size() + 3) {
    if (shown_) out("\r" + std::string(name) + " : ");
  }
  void dot() {
    if (!shown_) return;
    out(".");
    ++width_;
  }
  void clear() {
    if (shown_) out("\r" + std::string(width_, ' ') + "\r");
  }

 private:
  bool shown_;
  size_t width_;
};

void listSource(ScanSource& file, std::string_view name, bool versionOnly, bool console) {
  Progress progress(name, console);
  ScanOptions options;
  options.versionOnly = versionOnly;
  options.onDot = [&] { progress.dot(); };
  const ScanResult r = scan(file, options);
  progress.clear();
  out(versionOnly ? shortListing(name, r) : std::string(name) + normalListing(r));
}

void listFile(const std::string& path, std::string_view name, bool versionOnly, bool console) {
  DosScanSource file;
  if (file.open(path) != 0) {
    out(unableToOpenMessage(path));
    return;
  }
  listSource(file, name, versionOnly, console);
}

bool isVersionSwitch(std::string_view arg) {
  return arg == "/v" || arg == "/V";
}

// The host paths among the arguments; empty when the command line is a DOS one.
std::vector<std::string> hostPaths(int argc, char** argv) {
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i)
    if (!isVersionSwitch(argv[i])) paths.push_back(argv[i]);
  for (const std::string& p : paths)
    if (p.find('/') == std::string::npos) return {};
  return paths;
}

int runOnHostFiles(const std::vector<std::string>& paths, bool versionOnly) {
  const bool console = dos::isConsole(dos::kStdOut);
  if (!versionOnly) out(idscanBanner() + "\r\n");
  for (const std::string& path : paths) {
    const std::string name = utf8ToCp437(path);
    HostScanSource file;
    if (file.open(path))
      listSource(file, name, versionOnly, console);
    else
      out(unableToOpenMessage(name));
  }
  return 0;
}

int run(const IdscanArgs& args) {
  const bool console = dos::isConsole(dos::kStdOut);
  if (args.help) {
    out(idscanBanner() + idscanHelp());
    return 1;
  }
  if (!args.versionOnly) out(idscanBanner() + "\r\n");
  const std::string mask = withDefaultExtension(args.name);
  const std::string dir = directoryOf(mask);
  TDosFind find;
  if (!find.FindFirst(mask, kNotVolume)) {
    out(notFoundMessage(args.name));
    return 1;
  }
  do {
    const std::string name(std::string_view(find.Name));
    if (!name.empty() && name[0] != '.') listFile(dir + name, name, args.versionOnly, console);
  } while (find.FindNext());
  return 0;
}

}  // namespace
}  // namespace lx::stamp

int main(int argc, char** argv) {
  const auto params = lx::dos::startCommandLine("IDSCAN", argc, argv);
  if (!params) return 1;
  const std::vector<std::string> paths = lx::stamp::hostPaths(argc, argv);
  if (!paths.empty()) {
    bool versionOnly = false;
    for (int i = 1; i < argc; ++i) versionOnly |= lx::stamp::isVersionSwitch(argv[i]);
    return lx::stamp::runOnHostFiles(paths, versionOnly);
  }
  std::string tail;  // the command tail as DOS gives it: " " before each parameter
  for (const std::string& p : *params) tail += " " + p;
  return lx::stamp::run(lx::stamp::parseIdscanArgs(tail));
}
