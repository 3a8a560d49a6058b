// KERNEL's file functions (_lopen, _lcreat, _lread, _lwrite, _lclose) on the DOS
// stand-in. Windows programs name files in the ANSI code page; as Windows does, the
// names reach DOS in the OEM code page (CP437).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace lx::win {

using HFILE = int;
inline constexpr HFILE HFILE_ERROR = -1;

HFILE LOpenRead(std::string_view ansiPath);  // _lopen(path, READ)
HFILE LCreat(std::string_view ansiPath);     // _lcreat(path, 0)
// _lread / _lwrite: the bytes moved, or -1 on an error.
int LRead(HFILE h, std::span<uint8_t> buf);
int LWrite(HFILE h, std::span<const uint8_t> buf);
void LClose(HFILE h);
// The size of an open file.
std::optional<uint32_t> LSize(HFILE h);
// OpenFile(path, OF_EXIST): true for an existing file.
bool FileExists(std::string_view ansiPath);
// True when both names reach the same existing file (other names, drives or links).
bool SameFile(std::string_view ansiPathA, std::string_view ansiPathB);

}  // namespace lx::win
