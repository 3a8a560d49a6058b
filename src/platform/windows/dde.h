// Dynamic data exchange as the setup speaks it with Program Manager: a client opens a
// conversation with WM_DDE_INITIATE (service and topic), asks for an item with
// WM_DDE_REQUEST and hands command strings over with WM_DDE_EXECUTE in a shared global
// memory block, which the client frees when the server's WM_DDE_ACK comes back. The
// messages travel through the posted-message queue (message_queue.h), so a server acts
// only when the client processes messages; a client sends the next command only after
// the last one was acknowledged.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/clock.h"
#include "platform/windows/global_memory.h"

namespace lx::win {

inline constexpr uint16_t CF_TEXT = 1;

class DdeServer {
 public:
  virtual ~DdeServer() = default;
  // WM_DDE_REQUEST: the item's data in `format`, or nothing for a negative acknowledgement.
  virtual std::optional<std::string> Request(std::string_view item, uint16_t format) = 0;
  // WM_DDE_EXECUTE: the acknowledgement (true: positive).
  virtual bool Execute(std::string_view commands) = 0;
};

// A server answers WM_DDE_INITIATE for its service and topic (names without regard to
// case) from registration until it is revoked.
void RegisterDdeServer(std::string_view service, std::string_view topic, DdeServer* server);
void RevokeDdeServer(DdeServer* server);

class DdeConversation {
 public:
  DdeConversation();
  ~DdeConversation();  // terminates
  DdeConversation(const DdeConversation&) = delete;
  DdeConversation& operator=(const DdeConversation&) = delete;

  // WM_DDE_INITIATE: true when a server answered.
  bool Initiate(std::string_view service, std::string_view topic);
  bool Connected() const;
  // WM_DDE_REQUEST; processes messages until WM_DDE_DATA or a negative acknowledgement
  // arrives or `timeout` has passed on the machine's clock.
  std::optional<std::string> Request(std::string_view item, uint16_t format, pc::Micros timeout);
  // WM_DDE_EXECUTE of the zero-ended command string in `block`, which belongs to the
  // conversation from here on. False (and the block stays the caller's) when there is no
  // conversation or an earlier command waits for its acknowledgement.
  bool PostExecute(HGLOBAL block);
  // The command last sent is not yet acknowledged.
  bool AwaitingAck() const;
  // Processes messages until the acknowledgement or the timeout; true when acknowledged.
  bool WaitForAck(pc::Micros timeout);
  // The last acknowledgement that came back was positive.
  bool LastAckPositive() const;
  // WM_DDE_TERMINATE.
  void Terminate();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace lx::win
