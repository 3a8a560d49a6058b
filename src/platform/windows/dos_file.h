// Whole files through the DOS services of the Windows stand-ins.
#pragma once

#include <optional>
#include <string>

namespace lx::win {

// The file's bytes, or nothing when it cannot be opened.
std::optional<std::string> ReadDosFile(const std::string& dosPath);
// Creates or truncates the file and writes `bytes`; false when any step fails.
bool WriteDosFile(const std::string& dosPath, const std::string& bytes);
bool DosFileExists(const std::string& dosPath);

}  // namespace lx::win
