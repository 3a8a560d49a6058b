// faxpic's console output through the DOS standard output handle of the machine. On the console the
// error and line counters are rewritten in place after every line; an output redirected
// to a file or pipe gets plain lines only, with the final counts.
#pragma once

#include <cstdint>
#include <string_view>

namespace lx::faxpic {

class FaxpicConsole {
 public:
  FaxpicConsole();

  // Writes CP437 text (the DOS layer shows it as UTF-8 on a terminal or pipe).
  void write(std::string_view text);

  // The two counter labels; on the console the counters then follow them in place.
  void startCounters();
  void showCounters(uint64_t errors, uint64_t lines);
  // The final counts and a line break.
  void endCounters(uint64_t errors, uint64_t lines);

 private:
  bool terminal_;  // standard output is the console device
};

}  // namespace lx::faxpic
