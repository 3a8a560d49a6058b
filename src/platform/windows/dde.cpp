/*
 * Plays a DDE conversation within one program by posted tasks: one task calls the server, and a
 * second one brings its answer back into the conversation's State. Nothing moves until posted
 * tasks run, which processUntil() sees to while a caller waits. The tasks share ownership of
 * State, so it outlives a conversation destroyed in the meantime. Servers are plain pointers
 * checked against the registry before use, so a server must be revoked before it is destroyed.
 */
#include "platform/windows/dde.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/windows/ini_text.h"
#include "platform/windows/message_queue.h"

namespace lx::win {

namespace {

struct Registration {
  std::string service;
  std::string topic;
  DdeServer* server;
};

std::vector<Registration>& registry() {
  static std::vector<Registration> r;
  return r;
}

// Compares the pointer without following it, so it may be asked about a server that is already
// gone.
bool serverAlive(DdeServer* server) {
  return std::any_of(registry().begin(), registry().end(),
                     [&](const Registration& r) { return r.server == server; });
}

// Lets posted messages run until `done` holds or the timeout passes.
template <typename Done>
bool processUntil(Done done, pc::Micros timeout) {
  pc::Machine& m = pc::machine();
  pc::Micros deadline = m.clock().now() + timeout;
  for (;;) {
    // Tasks run and `done` is tested before the deadline, so even a timeout of 0 gets one round
    // and can succeed.
    RunPostedTasks();
    if (done()) return true;
    if (m.clock().now() >= deadline) return false;
    m.host.wait(deadline);
  }
}

}  // namespace

struct DdeConversation::State {
  DdeServer* server = nullptr;
  bool awaitingData = false;
  std::optional<std::string> data;
  // The block of the unacknowledged command; 0 when none is under way.
  HGLOBAL pending = 0;
  bool lastAck = false;
};

void RegisterDdeServer(std::string_view service, std::string_view topic, DdeServer* server) {
  registry().push_back({std::string(service), std::string(topic), server});
}

// Removes the server under every service and topic it was registered for.
void RevokeDdeServer(DdeServer* server) {
  auto& r = registry();
  r.erase(std::remove_if(r.begin(), r.end(), [&](const Registration& x) { return x.server == server; }),
          r.end());
}

DdeConversation::DdeConversation() : state_(std::make_shared<State>()) {}

DdeConversation::~DdeConversation() {
  Terminate();
}

bool DdeConversation::Initiate(std::string_view service, std::string_view topic) {
  // The old server is dropped first, so a failed attempt leaves the conversation unconnected.
  Terminate();
  for (const Registration& r : registry()) {
    if (sameName(r.service, service) && sameName(r.topic, topic)) {
      state_->server = r.server;
      return true;
    }
  }
  return false;
}

bool DdeConversation::Connected() const {
  return state_->server && serverAlive(state_->server);
}

std::optional<std::string> DdeConversation::Request(std::string_view item, uint16_t format,
                                                    pc::Micros timeout) {
  // The wait below runs other tasks, which might call Request() again; such a nested call is
  // turned away here.
  if (!Connected() || state_->awaitingData) return std::nullopt;
  std::shared_ptr<State> s = state_;
  s->awaitingData = true;
  s->data.reset();
  // The item is copied because the caller's text may be gone when the task runs. If the server has
  // been revoked by then, no answer is posted and the caller waits out its timeout.
  PostTask([s, item = std::string(item), format] {
    if (!s->server || !serverAlive(s->server)) return;
    std::optional<std::string> answer = s->server->Request(item, format);
    PostTask([s, answer] {  // WM_DDE_DATA or the negative WM_DDE_ACK
      s->data = answer;
      s->awaitingData = false;
    });
  });
  processUntil([&] { return !s->awaitingData; }, timeout);
  // After a timeout the flag is still set and would block the next request.
  s->awaitingData = false;
  return s->data;
}

bool DdeConversation::PostExecute(HGLOBAL block) {
  if (!Connected() || state_->pending) return false;
  std::span<uint8_t> bytes = GlobalLock(block);
  // Nothing has been recorded yet, so the caller still owns the block.
  if (bytes.empty()) return false;
  std::shared_ptr<State> s = state_;
  s->pending = block;
  PostTask([s, block] {
    std::span<uint8_t> b = GlobalLock(block);
    // Without an ending zero the whole block is taken as the command.
    size_t len = std::find(b.begin(), b.end(), uint8_t{0}) - b.begin();
    std::string commands(reinterpret_cast<const char*>(b.data()), len);
    // A revoked or terminated server counts as a negative acknowledgement. The second task is
    // posted all the same, so the block is freed and `pending` cleared.
    bool ack = s->server && serverAlive(s->server) && s->server->Execute(commands);
    PostTask([s, block, ack] {  // WM_DDE_ACK with the commands' handle
      GlobalFree(block);
      if (s->pending == block) s->pending = 0;
      s->lastAck = ack;
    });
  });
  return true;
}

bool DdeConversation::AwaitingAck() const {
  return state_->pending != 0;
}

bool DdeConversation::WaitForAck(pc::Micros timeout) {
  // This copy keeps State alive should a task destroy the conversation during the wait.
  std::shared_ptr<State> s = state_;
  return processUntil([&] { return s->pending == 0; }, timeout);
}

bool DdeConversation::LastAckPositive() const {
  // Holds the previous command's answer while a new one is pending, so ask after AwaitingAck() has
  // turned false.
  return state_->lastAck;
}

// Posted tasks stay queued; a command not yet executed then gets a negative acknowledgement and
// its block is freed.
void DdeConversation::Terminate() {
  state_->server = nullptr;
}

}  // namespace lx::win
