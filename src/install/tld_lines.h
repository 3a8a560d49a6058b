// Names and texts of the line drivers' files: line names and directories, the NetWare
// command file that loads a line's driver, the line list entries and the interface
// section appended to TLD.INI.
#pragma once

#include <string>
#include <string_view>

namespace lx::install {

inline constexpr int kMaxLines = 64;
inline constexpr size_t kLineEntryLength = 30;

// "LINE01" ... "LINE64".
std::string LineName(int line);
// "LUMAREX\TLD\LINE01\", below the server root.
std::string LineDirectory(int line);
// "SYSTEM\TLD01.NCF", below the server root.
std::string CommandFileName(int line);
// The three lines of the command file, each ending in CR LF: the two remarks, then
// "LOAD SYS:" + line directory + "TLD " + the line number without leading zero.
std::string CommandFileText(int line, std::string_view remark1, std::string_view remark2);
// "LINE01 (" + driver name + ")", cut to 30 characters.
std::string LineListEntry(int line, std::string_view driverName);
// What is appended to TLD.INI for a serial interface: a line end, the comment naming the
// interface (trailing blanks removed), then the interface text with every "|" as a line
// end, then a line end.
std::string AioIniSection(std::string_view interfaceName, std::string_view interfaceText);

}  // namespace lx::install
