// The server console: the fax server's console screen mirrored in blocks of three lines,
// keys sent to the server, until Shift+Esc or the server ends it.
#pragma once

#include <cstdint>

namespace lx::core {

inline constexpr int kConsoleBlocks = 9;
inline constexpr int kConsoleBlockBytes = 480;  // three lines of 80 cells
inline constexpr int kConsoleWaitMs = 10;

// The block that follows `block`: 0, 1, 2 ... 8, then 2 ... 8 again.
constexpr uint16_t NextConsoleBlock(uint16_t block) {
  return static_cast<uint16_t>(block + 1 >= kConsoleBlocks ? 2 : block + 1);
}

// Checks the rights (the message without them), then runs the console.
void ServerConsole();

}  // namespace lx::core
