// The faxpic program: converts one fax page file into a PCX picture.
#pragma once

#include <span>
#include <string>

namespace lx::faxpic {

class FaxpicConsole;

// Runs faxpic with its command-line arguments (CP437, the program name excluded) on the
// machine's DOS services; returns the exit code.
int runFaxpic(std::span<const std::string> args, FaxpicConsole& console);

}  // namespace lx::faxpic
