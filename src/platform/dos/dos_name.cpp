/*
 * Decides which names DOS and the host can share and converts between them. Names from a program
 * are treated leniently: normalizeDosName() cuts overlong parts and upper-cases the rest. Names
 * found on the host go through dosNameOfHostEntry(), which cuts nothing and rejects what doesn't
 * fit, so a long host name can't pose as a shorter one. Masks are compared in the 11-byte form
 * from toFcbName(), where position alone separates base and extension.
 */
#include "platform/dos/dos_name.h"

#include <cstdint>

#include "shared/cp437.h"

namespace lx::dos {

namespace {

constexpr std::string_view kForbidden = "\"*+,/:;<=>?[\\]|. ";

struct NameParts {
  std::string_view base;
  std::string_view ext;
  bool twoDots = false;
};

// Splits at the first dot: "A.B.C" gives base "A", extension "B.C" and twoDots. The parts are
// views into `name`, which must outlive them.
NameParts splitName(std::string_view name) {
  NameParts p;
  size_t dot = name.find('.');
  p.base = name.substr(0, dot);
  if (dot != std::string_view::npos) {
    p.ext = name.substr(dot + 1);
    p.twoDots = p.ext.find('.') != std::string_view::npos;
  }
  return p;
}

bool validPart(std::string_view part, bool allowWildcards) {
  for (char c : part) {
    if (allowWildcards && (c == '*' || c == '?')) continue;
    if (!isDosNameChar(c)) return false;
  }
  return true;
}

}  // namespace

char upperDosChar(char c) {
  auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
  switch (b) {
    case 0x81:
      return static_cast<char>(0x9A);  // ü
    case 0x84:
      return static_cast<char>(0x8E);  // ä
    case 0x94:
      return static_cast<char>(0x99);  // ö
    default:
      return c;
  }
}

std::string upperDos(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperDosChar(c);
  return out;
}

bool isDosNameChar(char c) {
  auto b = static_cast<unsigned char>(c);
  if (b < 0x21 || b == 0x7F || b == 0xFF) return false;
  return kForbidden.find(c) == std::string_view::npos;
}

std::optional<std::string> normalizeDosName(std::string_view component, bool allowWildcards) {
  // A leading dot also covers "." and "..", so callers must handle those two first, as
  // foldComponents() does.
  if (component.empty() || component.front() == '.') return std::nullopt;
  if (component.back() == '.') component.remove_suffix(1);
  NameParts p = splitName(component);
  if (p.twoDots || p.base.empty()) return std::nullopt;
  // Parts are checked before they are cut, so a forbidden character beyond the eighth position
  // still refuses the name.
  if (!validPart(p.base, allowWildcards) || !validPart(p.ext, allowWildcards)) return std::nullopt;
  std::string name = upperDos(p.base.substr(0, 8));
  if (!p.ext.empty()) name += "." + upperDos(p.ext.substr(0, 3));
  return name;
}

std::optional<std::string> dosNameOfHostEntry(std::string_view hostName) {
  auto cp = utf8ToCp437Exact(hostName);
  if (!cp || cp->empty() || cp->back() == '.') return std::nullopt;
  NameParts p = splitName(*cp);
  if (p.twoDots || p.base.empty() || p.base.size() > 8 || p.ext.size() > 3) return std::nullopt;
  if (!validPart(p.base, false) || !validPart(p.ext, false)) return std::nullopt;
  return upperDos(*cp);
}

std::string hostNameOfDosName(std::string_view dosName) {
  return cp437ToUtf8(dosName);
}

FcbName toFcbName(std::string_view name) {
  FcbName f;
  f.fill(' ');
  NameParts p = splitName(name);
  auto fill = [&](std::string_view part, size_t at, size_t width) {
    for (size_t i = 0; i < width && i < part.size(); ++i) {
      if (part[i] == '*') {
        // "A*.T?" becomes 'A', seven '?', then 'T', '?' and a blank; characters after the '*' in
        // the same part are ignored.
        for (size_t k = i; k < width; ++k) f[at + k] = '?';
        return;
      }
      f[at + i] = upperDosChar(part[i]);
    }
  };
  fill(p.base, 0, 8);
  fill(p.ext, 8, 3);
  return f;
}

// '?' also matches the blank padding, so "*.*" finds names without an extension.
bool fcbMatches(const FcbName& mask, const FcbName& name) {
  for (size_t i = 0; i < mask.size(); ++i)
    if (mask[i] != '?' && mask[i] != name[i]) return false;
  return true;
}

bool hasWildcards(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

DeviceName deviceOf(std::string_view dosName) {
  // The extension plays no part: "NUL.TXT" is the device too. The comparison is case-sensitive and
  // needs an upper-cased name.
  std::string_view base = dosName.substr(0, dosName.find('.'));
  if (base == "CON") return DeviceName::Con;
  if (base == "NUL") return DeviceName::Nul;
  static constexpr std::string_view kOthers[] = {"AUX",  "PRN",  "LPT1", "LPT2", "LPT3",
                                                 "COM1", "COM2", "COM3", "COM4", "CLOCK$"};
  for (auto d : kOthers)
    if (base == d) return DeviceName::Other;
  return DeviceName::None;
}

}  // namespace lx::dos
