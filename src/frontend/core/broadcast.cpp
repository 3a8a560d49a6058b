/*
 * Collects waiting NetWare messages connection by connection and shows each in a box through the
 * command dispatcher. When an idle call is due, it walks the connections; a non-empty text is put
 * into `pending`, and command 530 reads it back from there. Should the idle hook run while a box
 * is open, a second poll nests inside the first, which is why the text is copied out and the open
 * boxes are counted.
 */
#include "frontend/core/broadcast.h"

#include <array>

#include "frontend/api/server_lookup.h"
#include "frontend/core/main_menu.h"
#include "frontend/core/program.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/machine.h"
#include "toolkit/message_box.h"

namespace lx::core {

namespace {

constexpr size_t kReplyBuffer = 200;
constexpr uint8_t kGetMessage = 0x01;
constexpr uint8_t kSetPreferred = 0x00;
constexpr uint8_t kGetPreferred = 0x01;
constexpr int kConnections = 8;

uint32_t nextPoll = 0;
int openBoxes = 0;
std::string pending;

uint32_t Ticks() {
  return pc::machine().bios.u32(pc::bda::kTickCount);
}

// Both buffers begin with a length word, low byte first. The length in reply[2] is held to 199, so
// the text ends at byte 202 at the latest, which is the buffer's size; the cut to 70 follows.
std::string FetchMessage(netware::Shell& shell) {
  const std::array<uint8_t, 3> request = {0x01, 0x00, kGetMessage};
  std::array<uint8_t, 2 + kReplyBuffer> reply{};
  reply[0] = static_cast<uint8_t>(kReplyBuffer);
  reply[1] = 0;
  shell.message(request, reply);
  size_t length = std::min<size_t>(reply[2], kReplyBuffer - 1);
  return std::string(reinterpret_cast<const char*>(&reply[3]), std::min(length, kBroadcastMax));
}

}  // namespace

void PollAllConnections() {
  netware::Shell* shell = api::netWareShell();
  if (!shell) return;
  uint8_t preferred = shell->connectionService(kGetPreferred, 0);
  for (int id = kConnections; id >= 1; --id) {
    shell->connectionService(kSetPreferred, static_cast<uint8_t>(id));
    std::string text = FetchMessage(*shell);
    if (!text.empty()) ShowBroadcast(text);
  }
  shell->connectionService(kSetPreferred, preferred);
}

void PollBroadcasts() {
  if (!program().netWareShell) return;
  uint32_t now = Ticks();
  // The tick count starts again at midnight: a next poll time too far ahead is stale.
  if (now < nextPoll && nextPoll - now <= kPollTicks) return;
  // Set before the boxes open, so a nested idle call waits out the interval too.
  nextPoll = now + kPollTicks;
  PollAllConnections();
}

std::string BroadcastTitle(int number) {
  std::string title = " NOVELL BROADCAST (" + std::to_string(number) + ") ";
  // Split so that the c is not read as another hex digit of \x02; the length 3 keeps the zero
  // byte.
  title += std::string_view(
      "\x02"
      "c\x00",
      3);
  return title;
}

void ShowBroadcast(std::string_view text) {
  pending = std::string(text.substr(0, kBroadcastMax));
  Dispatch(530);
}

void ShowPendingBroadcast() {
  std::string text = pending;
  ++openBoxes;
  MessageBox(0, BroadcastTitle(openBoxes), text);  // no symbol: all 70 characters fit
  --openBoxes;
}

int OpenBroadcastBoxes() {
  return openBoxes;
}

}  // namespace lx::core
