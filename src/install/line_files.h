// Whole-file operations on DOS paths for the line configuration.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lx::install {

bool DirectoryExists(std::string_view path);
bool FileExists(std::string_view path);
// The whole content; nothing when the file cannot be read.
std::optional<std::string> ReadWholeFile(std::string_view path);
// Creates or replaces the file with `bytes`; a read-only file keeps its attributes.
bool WriteWholeFile(std::string_view path, std::string_view bytes);
// Appends `bytes` to an existing file.
bool AppendToFile(std::string_view path, std::string_view bytes);

}  // namespace lx::install
