// The fax server's name from the install log SETUP.INF: the text after "SERVER=" on the
// first line that has it, with the line's blanks removed, letters a to z and ä, ö, ü in
// upper case and everything from a ";" on cut off. The log is CP437 text written by the
// DOS installer; the name is returned in ANSI for WIN.INI.
#pragma once

#include <string>
#include <string_view>

namespace lx::winsetup {

std::string ServerNameFromLog(std::string_view cp437Text);
// The name from the log at this DOS path (ANSI); empty when the file is missing.
std::string ServerNameFromSetupInf(std::string_view ansiPath);

}  // namespace lx::winsetup
