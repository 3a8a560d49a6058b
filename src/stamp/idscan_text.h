// What IDSCAN prints: banner, help, the listings of one file and its messages, as CP437
// texts with CR LF line ends.
#pragma once

#include <string>
#include <string_view>

#include "stamp/scan.h"

namespace lx::stamp {

std::string idscanBanner();
std::string idscanHelp();

// The normal listing that follows the file name (the caller prints the name).
std::string normalListing(const ScanResult& r);
// The short listing's one line.
std::string shortListing(std::string_view fileName, const ScanResult& r);

std::string notFoundMessage(std::string_view name);
std::string unableToOpenMessage(std::string_view path);

// Command tail of IDSCAN.
struct IdscanArgs {
  std::string name;          // the first parameter, at most 79 characters
  bool help = false;         // no parameter, or a "?" in the tail
  bool versionOnly = false;  // "/V" in any case anywhere in the tail
};
IdscanArgs parseIdscanArgs(std::string_view tail);

}  // namespace lx::stamp
