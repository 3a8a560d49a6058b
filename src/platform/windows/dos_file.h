// Whole files through the DOS services of the Windows stand-ins.
#pragma once

#include <optional>
#include <string>

namespace lx::win {

// The file's bytes, or nothing when it cannot be opened or read to its end.
std::optional<std::string> ReadDosFile(const std::string& dosPath);
// Writes `bytes` as the file; an existing file is replaced only after the new contents
// are written in full beside it (NAME.$$$), so a failed write leaves it as it was.
// False when any step fails.
bool WriteDosFile(const std::string& dosPath, const std::string& bytes);
bool DosFileExists(const std::string& dosPath);

}  // namespace lx::win
