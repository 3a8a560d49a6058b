// A running file server: the data directory's lock, the store, the IPX endpoint, the
// dispatcher with the shell service on 0451h and the fax API, and the outbox of
// messages that `lxserver send` leaves in the store.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/ipx/endpoint.h"
#include "server/core/accounts.h"
#include "server/core/connections.h"
#include "server/core/context.h"
#include "server/core/data_dir.h"
#include "server/core/dispatcher.h"
#include "server/core/shell_service.h"

namespace lx::server {

struct RunOptions {
  std::filesystem::path dataDir;
  std::string address = "127.0.0.1";
  uint16_t port = kDefaultPort;
  // The UDP receive buffer to ask for (bytes): room for bursts while a request is being
  // answered. The host caps it (net.core.rmem_max on Linux); the log tells what it gave.
  int receiveBuffer = kDefaultReceiveBuffer;
  static constexpr int kDefaultReceiveBuffer = 4 << 20;
};

class Server {
 public:
  // Opens everything; nothing (with `error`) when the data directory is locked, holds no
  // server, or the endpoint cannot be bound.
  // `install` adds further services (the job engine) after the fax API.
  static std::unique_ptr<Server> start(const RunOptions& options, std::string& error,
                                       const std::function<void(ServerContext&)>& install = {});
  ~Server();

  // Serves until `stop` becomes true (checked at least every 200 ms) or a SIGTERM or
  // SIGINT arrives when `signalFd` >= 0.
  void run(const std::atomic<bool>& stop, int signalFd = -1);
  // Handles what is waiting without blocking: takes every datagram the socket holds into
  // the request queue, answers the queued requests one by one and takes in what arrived
  // meanwhile after each, so the socket's buffer never has to hold more than the requests
  // of one answer's time. Returns after a bounded batch so that timers and signals run.
  void poll();
  // Feeds one datagram as if it had arrived (for fuzzing).
  void inject(const ipx::Datagram& datagram);

  const ipx::Endpoint& endpoint() const { return endpoint_; }
  ServerContext& context() { return *context_; }

 private:
  Server() = default;
  void deliverOutbox();
  // Moves every datagram waiting on the socket into the queue (dropping beyond its bound).
  void drainSocket();
  // The station's login, ended when its user no longer exists.
  const Login* currentLogin(const ipx::Address& station);

  std::optional<DataDirLock> lock_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Bindery> bindery_;
  std::unique_ptr<Accounts> accounts_;
  std::unique_ptr<Connections> connections_;
  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<Timers> timers_;
  std::unique_ptr<ServerContext> context_;
  std::unique_ptr<ShellService> shell_;
  ipx::Endpoint endpoint_;
  std::deque<ipx::Datagram> queue_;
  uint64_t queueDrops_ = 0, queueDropsLogged_ = 0;
};

// One line to stderr with the time.
void logLine(const std::string& line);

}  // namespace lx::server
