#include "faxpic/faxpic_console.h"

#include <string>

#include "platform/dos/command_line.h"

namespace lx::faxpic {

namespace {

constexpr std::string_view kErrorsLabel = "Errors\xFA: ";
constexpr std::string_view kLinesLabel = "Line\xFA\xFA\xFA: ";
static_assert(kErrorsLabel.size() == kLinesLabel.size());

// Moves the cursor from the start of a row to the column after the labels.
const std::string kToCounterColumn = "\r\x1B[" + std::to_string(kLinesLabel.size()) + "C";

}  // namespace

FaxpicConsole::FaxpicConsole() : terminal_(dos::isConsole(dos::kStdOut)) {}

void FaxpicConsole::write(std::string_view text) {
  dos::writeText(dos::kStdOut, text);
}

void FaxpicConsole::startCounters() {
  if (!terminal_) return;
  write(std::string(kErrorsLabel) + "\r\n" + std::string(kLinesLabel));
}

// The line count at the remembered column, the error count on the row above.
void FaxpicConsole::showCounters(uint64_t errors, uint64_t lines) {
  if (!terminal_) return;
  write("\x1B[A" + kToCounterColumn + std::to_string(errors) + "\r\n" + kToCounterColumn +
        std::to_string(lines));
}

void FaxpicConsole::endCounters(uint64_t errors, uint64_t lines) {
  if (terminal_) {
    showCounters(errors, lines);
    write("\r\n");
    return;
  }
  write(std::string(kErrorsLabel) + std::to_string(errors) + "\r\n" + std::string(kLinesLabel) +
        std::to_string(lines) + "\r\n");
}

}  // namespace lx::faxpic
