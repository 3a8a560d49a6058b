// File names of faxpic's command line: the page file to read and the picture to write.
#pragma once

#include <string>
#include <string_view>

namespace lx::faxpic {

// The source as given, with ".001" appended when its name has no dot.
std::string sourceFileName(std::string_view arg);
// The target as given, with ".PCX" appended when its name has no dot; without a target
// argument, the source name up to and including its first dot, followed by "PCX".
std::string targetFileName(std::string_view source, std::string_view targetArg);

}  // namespace lx::faxpic
