/*
 * Builds IDSCAN's output as strings and splits its command tail; nothing here prints or touches
 * files. The listings take a finished ScanResult, and parseIdscanArgs turns the raw tail into the
 * name and switches that steer the run.
 */
#include "stamp/idscan_text.h"

#include <cstdio>

#include "stamp/stamps.h"

namespace lx::stamp {
namespace {

std::string hex4(uint16_t v) {
  // Four digits and the terminator: a 16-bit value never needs more, and 0xAB gives "00AB".
  char b[5];
  std::snprintf(b, sizeof b, "%04X", v);
  return b;
}

// Only a to z change; CP437 letters above 0x7F stay as they are.
std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

}  // namespace

std::string idscanBanner() {
  return std::string("IDSCAN 1.00d ") + kIdscanCopyright + "\r\n";
}

std::string idscanHelp() {
  return "Syntax: idscan Filename [.ext] [/v]\r\n"
         "        [/v]   List only version-information\r\n"
         "        [.ext] Default extension is .EXE\r\n";
}

std::string normalListing(const ScanResult& r) {
  std::string s = "\r\n";
  s += std::string("  Version\xFA\xFA\xFA: ") + r.versionText + "\r\n";
  s += std::string("  Copyright\xFA: ") + r.copyright + "\r\n";
  s += std::string("  Checksum\xFA\xFA: ") + hex4(r.chkSum) + "\r\n";
  s += "\r\n";
  return s;
}

std::string shortListing(std::string_view fileName, const ScanResult& r) {
  std::string name = upper(fileName);
  // Pads to 13 columns so the checksums line up: an 8.3 name has at most 12 characters. Longer
  // names are kept whole and push the rest right.
  if (name.size() < 13) name.resize(13, ' ');
  return name + " [" + hex4(r.chkSum) + "] Version: " + r.versionText + "\r\n";
}

std::string notFoundMessage(std::string_view name) {
  return upper(name) + ": Path or File not found\r\n";
}

std::string unableToOpenMessage(std::string_view path) {
  return "Unable to open " + std::string(path) + "\r\n";
}

IdscanArgs parseIdscanArgs(std::string_view tail) {
  IdscanArgs a;
  const size_t begin = tail.find_first_not_of(" \t");
  if (begin != std::string_view::npos) {
    // For the tail " foo /v" begin is 1 and end is 4, giving "foo"; without a later blank the name
    // runs to the end.
    const size_t end = tail.find_first_of(" \t", begin);
    a.name = std::string(tail.substr(begin, end == std::string_view::npos ? end : end - begin));
    if (a.name.size() > 79) a.name.resize(79);
  }
  a.help = a.name.empty() || tail.find('?') != std::string_view::npos;
  a.versionOnly = upper(tail).find("/V") != std::string::npos;
  return a;
}

}  // namespace lx::stamp
