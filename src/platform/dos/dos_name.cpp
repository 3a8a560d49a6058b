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

// Appends the UTF-8 form of a CP437 byte (printable bytes only reach here).
void appendUtf8Of(std::string& out, uint8_t b) {
  char32_t cp = b < 0x80 ? b : kCp437Glyph[b];
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::optional<std::string> cp437OfUtf8(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (len == 0 || i + len > s.size()) return std::nullopt;
    char32_t cp = len == 1 ? c : c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < len; ++k) {
      auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (t & 0x3F);
    }
    int mapped = cp437FromUnicode(cp);
    if (mapped < 0 || (len > 1 && mapped < 0x80)) return std::nullopt;
    out += static_cast<char>(mapped);
    i += len;
  }
  return out;
}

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
  if (component.empty() || component.front() == '.') return std::nullopt;
  if (component.back() == '.') component.remove_suffix(1);
  NameParts p = splitName(component);
  if (p.twoDots || p.base.empty()) return std::nullopt;
  if (!validPart(p.base, allowWildcards) || !validPart(p.ext, allowWildcards)) return std::nullopt;
  std::string name = upperDos(p.base.substr(0, 8));
  if (!p.ext.empty()) name += "." + upperDos(p.ext.substr(0, 3));
  return name;
}

std::optional<std::string> dosNameOfHostEntry(std::string_view hostName) {
  auto cp = cp437OfUtf8(hostName);
  if (!cp || cp->empty() || cp->back() == '.') return std::nullopt;
  NameParts p = splitName(*cp);
  if (p.twoDots || p.base.empty() || p.base.size() > 8 || p.ext.size() > 3) return std::nullopt;
  if (!validPart(p.base, false) || !validPart(p.ext, false)) return std::nullopt;
  return upperDos(*cp);
}

std::string hostNameOfDosName(std::string_view dosName) {
  std::string out;
  for (char c : dosName) appendUtf8Of(out, static_cast<uint8_t>(c));
  return out;
}

FcbName toFcbName(std::string_view name) {
  FcbName f;
  f.fill(' ');
  NameParts p = splitName(name);
  auto fill = [&](std::string_view part, size_t at, size_t width) {
    for (size_t i = 0; i < width && i < part.size(); ++i) {
      if (part[i] == '*') {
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

bool fcbMatches(const FcbName& mask, const FcbName& name) {
  for (size_t i = 0; i < mask.size(); ++i)
    if (mask[i] != '?' && mask[i] != name[i]) return false;
  return true;
}

bool hasWildcards(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

DeviceName deviceOf(std::string_view dosName) {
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
