/*
 * Turns NET.CFG text into a WorkstationConfig and sets up the DOS machine from it.
 * Workstation::open creates the directories and a template file, config reads the file afresh on
 * each call, and loadInto applies the result to a Dos object. Parsing runs line by line through
 * Parser, which splits key and value, hands them to a handler per setting, and records a warning
 * for a line it cannot use. Text meant for DOS is converted from UTF-8 to CP437 on the way, while
 * host directories stay as written.
 */
#include "platform/dos/workstation.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <tuple>

#include "platform/dos/dos_name.h"
#include "platform/dos/dos_path.h"
#include "shared/cp437.h"

extern char** environ;

namespace lx::dos {

namespace {

// Limits a NET.CFG line and also a host environment entry, in bytes.
constexpr size_t kMaxLine = 1024;
constexpr size_t kMaxFile = 1 << 20;

// Each line is a comment, so a freshly created file parses to an empty configuration without
// warnings.
constexpr std::string_view kTemplate =
    "; Lumarex workstation configuration (see docs/workstation.md).\n"
    "; One setting per line, KEY = VALUE; ';' or '#' starts a comment.\n"
    ";\n"
    "; SERVER = FS1 127.0.0.1:4510        a server to attach (name, optional address)\n"
    "; PREFERRED SERVER = FS1\n"
    "; LOGIN NAME = SUPERVISOR\n"
    "; MACHINE NAME = WS01\n"
    "; MAP F: = FS1\\SYS:LUMAREX           network drive, current directory LUMAREX\n"
    "; MAP ROOT G: = FS1\\SYS:LUMAREX      network drive whose root is LUMAREX\n"
    "; DRIVE A: = disks/disk1             local drive on a host directory\n"
    "; PROGRAM LXDOS = F:\\LUMAREX\\LXDOS.EXE\n"
    "; SET TEMP = C:\\TEMP\n"
    "; COUNTRY = 49                       DOS settings of the machine\n"
    "; DOS VERSION = 6.22\n"
    "; SHARE = NO\n"
    "; TRANSPORT TIME = 5                 ticks the IPX driver reports (slow network)\n"
    "; EMS MEMORY = 1024                  free expanded memory in KB (none when unset)\n"
    "; XMS MEMORY = 2048                  free extended memory in KB (none when unset)\n";

std::string trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

// The comment sign counts anywhere in the line, so a value cannot contain ';' or '#': "SET X =
// A#B" sets X to "A". Without a sign, find_first_of gives npos and substr keeps the whole line.
std::string stripComment(std::string_view line) {
  size_t c = line.find_first_of(";#");
  return trim(line.substr(0, c));
}

bool ensureDir(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

// Creates the path from the top down: "/a/b" makes "/a", then "/a/b". Starting at 1 skips the
// leading slash, which would otherwise give an empty name.
bool ensureDirs(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i)
    if ((i == path.size() || path[i] == '/') && !ensureDir(path.substr(0, i))) return false;
  return true;
}

// "F:" -> 5; -1 when the text is no drive letter.
int driveLetter(std::string_view s) {
  if (s.size() != 2 || s[1] != ':') return -1;
  char c = upperDosChar(s[0]);
  return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
}

// Collects the settings of one text. A handler either stores its value or warns and leaves the
// configuration as it was, so one bad line does not affect the others.
class Parser {
 public:
  explicit Parser(const std::string& baseDir) : baseDir_(baseDir) {}

  void line(size_t number, std::string_view raw) {
    number_ = number;
    if (raw.size() > kMaxLine) return warn("line too long");
    std::string text = stripComment(raw);
    if (text.empty()) return;
    // The first '=' divides the line, so a value may contain more of them: "SET OPT = A=B" gives
    // "A=B".
    size_t eq = text.find('=');
    if (eq == std::string::npos) return warn("no '='");
    // Upper case makes the keys case-insensitive. Blanks inside a key still count, so "LOGIN NAME"
    // needs exactly one.
    std::string key = upperDos(trim(std::string_view(text).substr(0, eq)));
    std::string value = trim(std::string_view(text).substr(eq + 1));
    keyValue(key, value);
  }

  WorkstationConfig take() { return std::move(cfg_); }

 private:
  void warn(std::string_view why) {
    cfg_.warnings.push_back("line " + std::to_string(number_) + ": " + std::string(why));
  }

  // Warns by itself when the conversion fails, so callers just return on an empty result and the
  // line gets a single warning.
  std::optional<std::string> dosText(const std::string& value) {
    auto cp = utf8ToCp437Exact(value);
    if (!cp) warn("text has no CP437 form");
    return cp;
  }

  void keyValue(const std::string& key, const std::string& value) {
    if (key == "SERVER") return server(value);
    if (key == "PREFERRED SERVER") {
      if (auto v = dosText(value)) cfg_.preferredServer = upperDos(*v);
      return;
    }
    if (key == "LOGIN NAME") {
      if (auto v = dosText(value)) cfg_.loginName = upperDos(*v);
      return;
    }
    if (key == "MACHINE NAME") {
      if (auto v = dosText(value)) cfg_.machineName = upperDos(v->substr(0, 15));
      return;
    }
    if (key == "COUNTRY") return country(value);
    if (key == "DOS VERSION") return dosVersion(value);
    if (key == "SHARE") return share(upperDos(value));
    if (key == "TRANSPORT TIME") return transportTime(value);
    if (key == "EMS MEMORY") return memorySize(value, kEmsMaxKb, "EMS", cfg_.emsKb);
    if (key == "XMS MEMORY") return memorySize(value, kXmsMaxKb, "XMS", cfg_.xmsKb);
    // Must be tested before "MAP ", which is also a prefix of this key; otherwise "ROOT G:" would
    // be taken for the drive letter and refused.
    if (key.starts_with("MAP ROOT ")) return networkDrive(key.substr(9), value, true);
    if (key.starts_with("MAP ")) return networkDrive(key.substr(4), value, false);
    if (key.starts_with("DRIVE ")) return localDrive(key.substr(6), value);
    if (key.starts_with("PROGRAM ")) return program(trim(key.substr(8)), value);
    if (key.starts_with("SET ")) return setVariable(trim(key.substr(4)), value);
    warn("unknown setting");
  }

  void server(const std::string& value) {
    auto v = dosText(value);
    if (!v) return;
    size_t sp = v->find_first_of(" \t");
    WorkstationServer s{upperDos(v->substr(0, sp)),
                        sp == std::string::npos ? "" : trim(v->substr(sp))};
    if (s.name.empty() || s.name.size() > 47) return warn("bad server name");
    cfg_.servers.push_back(std::move(s));
  }

  // A decimal number in [0, max], or nullopt.
  static std::optional<unsigned> number(std::string_view s, unsigned max) {
    // Five digits make at most 99999, so the sum below cannot overflow. Leading zeros count
    // towards the length, so "000049" is refused.
    if (s.empty() || s.size() > 5) return std::nullopt;
    unsigned v = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + static_cast<unsigned>(c - '0');
    }
    return v <= max ? std::optional<unsigned>(v) : std::nullopt;
  }

  void country(const std::string& value) {
    auto v = number(value, 0xFFFF);
    if (!v) return warn("bad country code");
    cfg_.countryCode = static_cast<uint16_t>(*v);
  }

  // The part after the dot is read as a whole number: "6.22" gives 6 and 22, "6.2" gives 6 and 2,
  // and a plain "6" gives 6 and 0. A dot with nothing after it is refused.
  void dosVersion(const std::string& value) {
    size_t dot = value.find('.');
    auto major = number(std::string_view(value).substr(0, dot), 255);
    auto minor = dot == std::string::npos ? std::optional<unsigned>(0)
                                          : number(std::string_view(value).substr(dot + 1), 99);
    if (!major || !minor) return warn("bad DOS version");
    cfg_.dosVersion = {static_cast<uint8_t>(*major), static_cast<uint8_t>(*minor)};
  }

  // At most 3276 ticks, so that twenty times the time still fits a 16-bit tick count.
  void transportTime(const std::string& value) {
    // 3276 times twenty is 65520, which fits in 16 bits; 3277 would give 65540.
    auto v = number(value, 3276);
    if (!v || *v == 0) return warn("bad transport time (1 to 3276 ticks)");
    cfg_.transportTicks = static_cast<uint16_t>(*v);
  }

  // Kilobytes of free EMS or XMS memory, 0 to `max`; an optional "K" after the number.
  void memorySize(std::string value, unsigned max, const char* kind,
                  std::optional<uint32_t>& size) {
    // The unit goes before the blanks are trimmed, so "2048K" and "2048 K" both give 2048. A lone
    // "K" leaves an empty number and is refused.
    if (!value.empty() && (value.back() == 'K' || value.back() == 'k')) value.pop_back();
    auto v = number(trim(value), max);
    if (!v) return warn(std::string("bad ") + kind + " size (0 to " + std::to_string(max) + " KB)");
    // Writes straight into the field of cfg_ that the caller chose. It stays unset after a bad
    // value, which keeps "not configured" apart from a configured 0.
    size = *v;
  }

  // Expects upper case, which keyValue has already made.
  void share(const std::string& value) {
    if (value != "YES" && value != "NO") return warn("SHARE is YES or NO");
    cfg_.sharePresent = value == "YES";
  }

  // The same path serves both forms. With root set, its components become part of the mapping's
  // root; otherwise the root is the volume itself and they become the starting directory.
  void networkDrive(const std::string& letter, const std::string& value, bool root) {
    int d = driveLetter(trim(letter));
    if (d < 0) return warn("bad drive letter");
    auto v = dosText(value);
    if (!v) return;
    auto p = parseDosPath(*v);
    if (!p || p.value.kind != DosPath::Kind::NetWare) return warn("not a NetWare path");
    // Folding onto an empty base means that ".." cannot climb above the volume root, and wildcards
    // are not accepted in the last part.
    auto parts = foldComponents({}, p.value.parts, false);
    if (!parts) return warn("bad path");
    DriveMapping m = root ? DriveMapping::netware(p.value.server, p.value.volume, parts.value)
                          : DriveMapping::netware(p.value.server, p.value.volume);
    if (!root) m.startParts = parts.value;
    cfg_.drives.push_back({static_cast<uint8_t>(d), std::move(m)});
  }

  void localDrive(const std::string& letter, const std::string& value) {
    int d = driveLetter(trim(letter));
    if (d < 0) return warn("bad drive letter");
    if (value.empty() || value.find('\0') != std::string::npos) return warn("bad directory");
    // With base directory "/ws", "disks/disk1" becomes "/ws/disks/disk1". Whether the directory
    // exists is not checked here.
    std::string dir = value.front() == '/' ? value : baseDir_ + "/" + value;
    cfg_.drives.push_back({static_cast<uint8_t>(d), DriveMapping::host(dir)});
  }

  void program(const std::string& name, const std::string& value) {
    auto v = dosText(value);
    if (!v) return;
    // The name comes from the upper-cased key, which lets loadInto compare it with its own
    // upper-cased program name. The path is parsed just to check its syntax and is stored as text.
    if (name.empty() || !parseDosPath(*v)) return warn("bad program path");
    cfg_.programs.emplace_back(name, upperDos(*v));
  }

  void setVariable(const std::string& name, const std::string& value) {
    auto v = dosText(value);
    if (!v) return;
    if (name.empty()) return warn("no variable name");
    // The name is upper-cased, but the value keeps its case.
    cfg_.environment.emplace_back(upperDos(name), *v);
  }

  // A reference, so the string given to the constructor must outlive the parser, as it does within
  // parseNetCfg.
  const std::string& baseDir_;
  size_t number_ = 0;
  WorkstationConfig cfg_;
};

// Takes over the host variables that DOS text can express. Entries without a name or without '=',
// entries over kMaxLine and those with no exact CP437 form are silently left out.
std::vector<std::pair<std::string, std::string>> hostEnvironment() {
  std::vector<std::pair<std::string, std::string>> env;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    size_t eq = entry.find('=');
    if (eq == 0 || eq == std::string_view::npos || entry.size() > kMaxLine) continue;
    auto name = utf8ToCp437Exact(entry.substr(0, eq));
    auto value = utf8ToCp437Exact(entry.substr(eq + 1));
    if (name && value) env.emplace_back(*name, *value);
  }
  return env;
}

}  // namespace

WorkstationConfig parseNetCfg(std::string_view text, const std::string& baseDir) {
  Parser parser(baseDir);
  size_t number = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // Accepts files with CR LF line ends; a CR left in place would become part of the value, since
    // trim removes just blanks and tabs.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Empty lines are counted too, so the number in a warning matches the line in the file.
    parser.line(++number, line);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
  }
  return parser.take();
}

std::string Workstation::defaultDirectory() {
  // A variable that is set but empty counts as unset, here and for the two below.
  if (const char* ws = std::getenv("LX_WORKSTATION"); ws && *ws) return ws;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/lumarex/workstation";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/lumarex/workstation";
}

std::optional<Workstation> Workstation::open(const std::string& dir, std::string* error) {
  Workstation ws(dir);
  // The order matters: creating the Windows directory also creates the folder of drive C: above
  // it, so LUMAREX needs just a single mkdir.
  if (!ensureDirs(dir) || !ensureDirs(ws.windowsDirectory()) ||
      !ensureDir(ws.driveCDirectory() + "/LUMAREX") || !ensureDir(ws.shellStateDirectory())) {
    if (error)
      *error = "cannot create the workstation directory " + dir + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  // An existing NET.CFG is left untouched.
  if (::stat(ws.netCfgPath().c_str(), &st) != 0) {
    std::ofstream out(ws.netCfgPath(), std::ios::binary);
    out << kTemplate;
  }
  return ws;
}

WorkstationConfig Workstation::config() const {
  std::ifstream in(netCfgPath(), std::ios::binary);
  std::string text;
  // Reads at most kMaxFile bytes and then cuts the buffer to what arrived. A file that could not
  // be opened yields no bytes and so an empty configuration.
  text.resize(kMaxFile);
  in.read(text.data(), static_cast<std::streamsize>(kMaxFile));
  text.resize(static_cast<size_t>(in.gcount()));
  return parseNetCfg(text, dir_);
}

// Applies the part of the configuration that Dos takes. Servers, login name, transport time and
// memory sizes are not passed on here; a caller gets them from config.
void Workstation::loadInto(Dos& dos, std::string_view programName) const {
  WorkstationConfig cfg = config();
  DosConfig dc;
  std::string name = upperDos(programName);
  dc.programPath = "C:\\LUMAREX\\" + name + ".EXE";
  dc.machineName = cfg.machineName;
  // Settings missing from NET.CFG leave the defaults of DosConfig in place.
  if (cfg.countryCode) dc.countryCode = *cfg.countryCode;
  if (cfg.dosVersion) std::tie(dc.versionMajor, dc.versionMinor) = *cfg.dosVersion;
  if (cfg.sharePresent) dc.sharePresent = *cfg.sharePresent;
  // The loop runs to the end, so the last PROGRAM line for a name wins.
  for (const auto& [prog, path] : cfg.programs)
    if (prog == name) dc.programPath = path;
  // SET lines come first, so they win over host variables of the same name.
  dc.environment = std::move(cfg.environment);
  for (auto& entry : hostEnvironment()) dc.environment.push_back(std::move(entry));
  dos.reset(std::move(dc));
  // Removes the mappings for A: to Z: first, so the drives afterwards come from this
  // configuration. The configured drives follow C:, which lets a line for C: be applied after the
  // default one.
  for (uint8_t d = 0; d < 26; ++d) dos.unmapDrive(d);
  dos.mapDrive(2, DriveMapping::host(driveCDirectory()));
  for (auto& drive : cfg.drives) dos.mapDrive(drive.drive, drive.mapping);
  dos.selectDrive(2);
}

}  // namespace lx::dos
