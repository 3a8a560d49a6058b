// The network broadcast messages: polled from the idle slot every 126 ticks over the
// connections 8 to 1 of the NetWare shell, each shown in a numbered box (command 530).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lx::core {

inline constexpr uint32_t kPollTicks = 126;
inline constexpr size_t kBroadcastMax = 70;

// The idle hook: polls when the shell is present and the next poll time has come.
void PollBroadcasts();
// Fetches the messages of all connections now (8 down to 1, the preferred connection
// restored afterwards) and shows each one at once.
void PollAllConnections();
// Hands a message (cut to 70 characters) to the dispatcher as command 530, directly.
void ShowBroadcast(std::string_view text);
// Command 530: shows the message the poll has just fetched.
void ShowPendingBroadcast();
// " NOVELL BROADCAST (n) " with the title markup.
std::string BroadcastTitle(int number);
int OpenBroadcastBoxes();

}  // namespace lx::core
