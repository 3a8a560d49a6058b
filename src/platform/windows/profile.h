// The profile functions of Windows over WIN.INI in the Windows directory and over
// private profile files, with the buffer rules of the Windows API:
//
// GetProfileString copies the value of `key` in `section`, or `deflt` when the entry is
// absent, into `buf`, cut to buf.size() - 1 bytes and ended by a zero byte, and returns
// the bytes copied without the zero. Without a key (nullopt) it copies the section's key
// names, each ended by a zero, with one more zero at the end; a list that does not fit
// is cut and ended by two zeros and the result is buf.size() - 2. An empty buffer gets
// nothing and the result is 0.
//
// WriteProfileString sets an entry, deletes it (value nullopt) or deletes the whole
// section (key nullopt) and returns false only when the names or the value cannot be
// stored (a line end in any of them, "]" in the section, "=" in the key, an empty
// section or key name) or the file cannot be written.
//
// Every call reads the file anew and a write replaces it, so other programs' edits are
// never lost between calls. A missing file reads as empty and is created by a write.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lx::win {

int GetProfileString(std::string_view section, std::optional<std::string_view> key,
                     std::string_view deflt, std::span<char> buf);
bool WriteProfileString(std::string_view section, std::optional<std::string_view> key,
                        std::optional<std::string_view> value);

// The same on a profile file named by its DOS path (relative names lie in the Windows
// directory, as Windows places them).
int GetPrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                            std::string_view deflt, std::span<char> buf, std::string_view file);
bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, std::string_view file);

// A string as a caller with a buffer of `size` bytes receives it (GetProfileString
// into a buffer, then the bytes up to the first zero).
std::string ProfileString(std::string_view section, std::string_view key, std::string_view deflt,
                          int size);
std::string PrivateProfileString(std::string_view section, std::string_view key,
                                 std::string_view deflt, int size, std::string_view file);

// The DOS path of WIN.INI.
std::string WinIniPath();

}  // namespace lx::win
