#include "faxpic/faxpic_console.h"

#include <algorithm>
#include <span>
#include <string>

#include "platform/dos/dos.h"
#include "shared/cp437.h"

namespace lx::faxpic {

namespace {

constexpr uint16_t kStdOut = 1;

constexpr std::string_view kErrorsLabel = "Errors\xFA: ";
constexpr std::string_view kLinesLabel = "Line\xFA\xFA\xFA: ";
static_assert(kErrorsLabel.size() == kLinesLabel.size());

// Moves the cursor from the start of a row to the column after the labels.
const std::string kToCounterColumn = "\r\x1B[" + std::to_string(kLinesLabel.size()) + "C";

}  // namespace

FaxpicConsole::FaxpicConsole(dos::Dos& dos) : dos_(dos) {
  dos::DosResult<uint16_t> info = dos.deviceInfo(kStdOut);
  terminal_ = info.ok() && (info.value & dos::kDevIsDevice) && (info.value & dos::kDevConsoleOut);
}

// The console shows UTF-8 (control bytes pass as they are); a redirected output
// receives the CP437 bytes themselves.
void FaxpicConsole::write(std::string_view text) {
  std::string utf8;
  if (terminal_) {
    for (char c : text) {
      auto b = static_cast<uint8_t>(c);
      if (b < 0x20)
        utf8 += c;
      else
        appendUtf8(utf8, b);
    }
    text = utf8;
  }
  auto bytes = std::as_bytes(std::span(text.data(), text.size()));
  while (!bytes.empty()) {
    auto chunk = bytes.first(std::min<size_t>(bytes.size(), 0x8000));
    dos::DosResult<uint16_t> done =
        dos_.write(kStdOut, {reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size()});
    if (!done.ok() || done.value == 0) return;
    bytes = bytes.subspan(done.value);
  }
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
