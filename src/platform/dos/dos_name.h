// DOS 8.3 names: validation, upper-casing, the 11-byte directory form, wildcard masks and
// the conversion between DOS names (CP437) and host file names (UTF-8).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace lx::dos {

// Upper case as DOS applies it to names: a-z and the German umlauts.
char upperDosChar(char c);
std::string upperDos(std::string_view s);

// True for a byte that may stand in an 8.3 name part (wildcards excluded).
bool isDosNameChar(char c);

// A name component as a program gives it: upper-cased; a base longer than 8 or an
// extension longer than 3 characters is cut as DOS does ("LONGFILENAME.TEXT" opens
// "LONGFILE.TEX"); a trailing dot is dropped. Empty when the component holds a character
// that no DOS name may contain. Wildcards are refused unless `allowWildcards`.
std::optional<std::string> normalizeDosName(std::string_view component,
                                            bool allowWildcards = false);

// The DOS name of a host directory entry, or empty when the entry is not a strictly valid
// 8.3 name (too long, two dots, a forbidden character, not CP437): such entries stay
// invisible to DOS programs.
std::optional<std::string> dosNameOfHostEntry(std::string_view hostName);

// The host file name for a new DOS name (upper-case CP437 -> UTF-8).
std::string hostNameOfDosName(std::string_view dosName);

// The 11-byte blank-padded directory form of a name or mask; '*' fills the rest of its
// part with '?'.
using FcbName = std::array<char, 11>;
FcbName toFcbName(std::string_view name);
bool fcbMatches(const FcbName& mask, const FcbName& name);

// True when `name` (or mask) contains '*' or '?'.
bool hasWildcards(std::string_view name);

// Reserved device names that DOS resolves in every directory.
enum class DeviceName { None, Con, Nul, Other };
DeviceName deviceOf(std::string_view dosName);

}  // namespace lx::dos
