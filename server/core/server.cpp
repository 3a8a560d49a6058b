/*
 * Brings a server up from its data directory and then serves it in one loop. start() locks the
 * directory, opens the store, builds the parts that depend on each other and registers the
 * services, and gives back a server only when all of that worked. run() then alternates between
 * due timers, a wait on the socket and poll(), which passes datagrams through a bounded queue to
 * the dispatcher. The dispatcher calls back into the server to send replies and to look up logins,
 * while a timer delivers the outbox and expires cached replies.
 */
#include "server/core/server.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "server/core/schema.h"
#include "shared/cp437.h"

namespace lx::server {

namespace {

// Both the longest wait in run() and the period of the housekeeping timer, so it bounds how late a
// change of `stop` is noticed while idle.
constexpr int kPollMs = 200;
// Requests held between the socket and the handlers: far more than one per station of a
// full connection table, so that only a flood reaches the bound.
constexpr size_t kMaxQueued = 16384;
// Requests answered per poll() before timers and signals get their turn.
constexpr size_t kBatch = 1024;

// Turns pairs of lower-case hex digits into bytes, high digit first: "1f" gives 1 << 4 | 15 = 31.
// Digits beyond the 64th are ignored, and a shorter text leaves the remaining bytes zero.
std::array<uint8_t, 32> unhex(const std::string& text) {
  std::array<uint8_t, 32> out{};
  auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  for (size_t i = 0; i < out.size() && 2 * i + 1 < text.size(); ++i)
    out[i] = static_cast<uint8_t>(digit(text[2 * i]) << 4 | digit(text[2 * i + 1]));
  return out;
}

}  // namespace

void logLine(const std::string& line) {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &t);
  std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
}

std::unique_ptr<Server> Server::start(const RunOptions& options, std::string& error,
                                      const std::function<void(ServerContext&)>& install) {
  std::unique_ptr<Server> s(new Server());
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(options.dataDir, ec);
  if (!std::filesystem::exists(storePath(dir), ec)) {
    error = "no server in " + dir.string() + " (run lxserver init first)";
    return nullptr;
  }
  // The lock is taken before the store is opened, because the steps below change it: they create
  // tables and empty the outbox, which must not happen under a server already running on this
  // directory.
  s->lock_ = DataDirLock::acquire(dir, error);
  if (!s->lock_) return nullptr;
  try {
    s->store_ = Store::open(storePath(dir), false);
    createCoreSchema(*s->store_);
    s->bindery_ = std::make_unique<Bindery>(*s->store_);
    s->accounts_ = std::make_unique<Accounts>(*s->store_, *s->bindery_);
    s->connections_ = std::make_unique<Connections>(*s->store_);
    for (const std::string& name : s->accounts_->usersWithOldPasswords())
      logLine("user " + cp437ToUtf8(name) +
              " has a password of the old login scheme and cannot log in: set it again with "
              "lxserver user passwd " + cp437ToUtf8(name));
    s->store_->exec("DELETE FROM outbox");  // for connections of an earlier run
    auto serverName = readSetting(*s->store_, "server_name");
    auto faxName = readSetting(*s->store_, "fax_name");
    auto secret = readSetting(*s->store_, "secret");
    if (!serverName || !faxName || !secret) {
      error = "the store in " + dir.string() + " lacks its settings";
      return nullptr;
    }
    ipx::EndpointConfig config{options.address, options.port, {}, options.receiveBuffer};
    error = s->endpoint_.open(config);
    if (!error.empty()) return nullptr;
    // The callbacks keep the plain pointer: moving the unique_ptr to the caller does not move the
    // Server itself, and the dispatcher and timers that hold the callbacks are its own members.
    Server* self = s.get();
    s->dispatcher_ = std::make_unique<Dispatcher>(
        [self](std::span<uint8_t> packet) { self->endpoint_.send(packet); },
        [self](const ipx::Address& station) { return self->currentLogin(station); }, logLine);
    s->timers_ = std::make_unique<Timers>(logLine);
    s->context_.reset(new ServerContext{*s->store_, *s->bindery_, *s->connections_, *s->dispatcher_,
                                        *serverName, *faxName, dir, sysVolumePath(dir),
                                        s->endpoint_.address(0), logLine, *s->timers_});
    s->timers_->every(std::chrono::milliseconds(kPollMs), [self] {
      self->deliverOutbox();
      self->dispatcher_->expire();
      // Only the drops since the last report are logged, so a flood costs at most one line per
      // tick: with 500 drops in total and 300 already logged, the line says 200.
      if (self->queueDrops_ != self->queueDropsLogged_) {
        logLine("request queue full: " + std::to_string(self->queueDrops_ - self->queueDropsLogged_) +
                " request(s) dropped");
        self->queueDropsLogged_ = self->queueDrops_;
      }
    });
    s->shell_ = std::make_unique<ShellService>(*s->context_, *s->accounts_, unhex(*secret));
    // Within these ten seconds a retransmitted proof gets its first reply again. Without the cache
    // it would reach proof() a second time, find the challenge closed and turn a successful login
    // into a failure.
    s->dispatcher_->registerSocket(
        ipx::kFileServerSocket, [self](const Request& r) { return self->shell_->handle(r); },
        SocketOptions{std::chrono::seconds(10)});
    s->bindery_->advertise(kTypeFileServer, *serverName,
                           s->endpoint_.address(ipx::kFileServerSocket));
    {
      Transaction t(*s->store_);
      const ipx::Node& node = s->endpoint_.node();
      uint32_t ip = ipx::nodeIpv4(node);
      writeSetting(*s->store_, "udp_address",
                   std::to_string(ip >> 24) + "." + std::to_string(ip >> 16 & 255) + "." +
                       std::to_string(ip >> 8 & 255) + "." + std::to_string(ip & 255) + ":" +
                       std::to_string(ipx::nodePort(node)));
      t.commit();
    }
    installFaxApi(*s->context_);
    // Runs inside the try block, so an exception from an added service also ends the start with
    // its text in `error`.
    if (install) install(*s->context_);
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  logLine("file server " + s->context_->serverName + " at " +
          ipx::toString(s->endpoint_.address(ipx::kFileServerSocket)) +
          ", volume SYS: " + s->context_->sysVolume.string());
  logLine("UDP receive buffer " + std::to_string(s->endpoint_.receiveBufferSize()) +
          " bytes as the host counts them (asked for " + std::to_string(options.receiveBuffer) +
          ")");
  return s;
}

Server::~Server() = default;

void Server::run(const std::atomic<bool>& stop, int signalFd) {
  while (!stop) {
    auto wait = timers_->runDue(Clock::now(), std::chrono::milliseconds(kPollMs));
    // With requests left over from the last batch the wait is zero: ::poll() then only looks for a
    // signal and the backlog continues at once.
    if (!queue_.empty()) wait = std::chrono::milliseconds(0);
    pollfd fds[2] = {{endpoint_.fd(), POLLIN, 0}, {signalFd, POLLIN, 0}};
    // Without a signal descriptor the count of 1 leaves the second entry out. A timeout or an
    // interrupted wait needs no case of its own, since poll() below does not block on an empty
    // socket.
    int n = ::poll(fds, signalFd >= 0 ? 2 : 1, static_cast<int>(wait.count()));
    // A signalfd reports only signals that the process has blocked, so the caller must block them
    // first. Requests still in the queue are not answered after this return.
    if (n > 0 && signalFd >= 0 && (fds[1].revents & POLLIN)) {
      signalfd_siginfo info{};
      if (::read(signalFd, &info, sizeof info) > 0)
        logLine("signal " + std::to_string(info.ssi_signo) + ": stopping");
      return;
    }
    poll();
  }
}

// The dispatcher's login lookup. The result points at the login kept in the connection, so it must
// not be used once clearLogin() has run for that connection.
const Login* Server::currentLogin(const ipx::Address& station) {
  Connection* c = connections_->find(station);
  if (!c || !c->login) return nullptr;
  if (!bindery_->byId(c->login->userId)) {  // the user was removed meanwhile
    logLine("login of removed user " + c->login->userName + " ended");
    connections_->clearLogin(*c);
    return nullptr;
  }
  return &*c->login;
}

void Server::poll() {
  drainSocket();
  for (size_t answered = 0; answered < kBatch && !queue_.empty(); ++answered) {
    ipx::Datagram datagram = std::move(queue_.front());
    queue_.pop_front();
    inject(datagram);
    drainSocket();
  }
}

// Beyond the bound it goes on reading and discards the newest datagrams, so older requests keep
// their place and the loop still ends with an empty socket.
void Server::drainSocket() {
  while (auto datagram = endpoint_.receive()) {
    if (queue_.size() >= kMaxQueued)
      ++queueDrops_;
    else
      queue_.push_back(std::move(*datagram));
  }
}

void Server::inject(const ipx::Datagram& datagram) {
  dispatcher_->handle(datagram);
}

void Server::deliverOutbox() {
  try {
    Statement pending =
        store_->prepare("SELECT id, user_name, connection, text FROM outbox WHERE result IS NULL");
    // Results are gathered here and written after the query is reset, so the table is not updated
    // while it is being read and the write transaction stays short.
    std::vector<std::pair<int64_t, std::string>> results;
    while (pending.step()) {
      std::string text = pending.columnText(3);
      std::vector<uint16_t> targets;
      std::string result;
      // A row with a user name goes to every connection of that user; an unknown user and one
      // without connections both end as "not logged in". A row without a name goes to its
      // connection number.
      if (!pending.columnIsNull(1)) {
        auto user = accounts_->user(pending.columnText(1));
        if (user) targets = connections_->connectionsOfUser(user->id);
        if (targets.empty()) result = "not logged in";
      } else {
        targets.push_back(static_cast<uint16_t>(pending.columnInt(2)));
      }
      int sent = 0;
      for (uint16_t target : targets) {
        uint8_t code = connections_->deliver(target, text, false);
        if (code == kMessageOk)
          ++sent;
        else if (code == kMessageBufferFull)
          result = "message buffer full";
        else if (code == kMessageNoConnection)
          result = "no such connection";
      }
      // One success outweighs the failures: if one of three stations has a full buffer, the result
      // is "sent to 2 connection(s)". If all fail, the text of the last failure stays.
      if (sent > 0) result = "sent to " + std::to_string(sent) + " connection(s)";
      results.emplace_back(pending.columnInt(0), result);
    }
    pending.reset();
    if (results.empty()) return;
    Transaction t(*store_);
    Statement done = store_->prepare("UPDATE outbox SET result = ?2 WHERE id = ?1");
    for (auto& [id, result] : results) {
      done.bind(1, id).bind(2, result);
      done.run();
    }
    t.commit();
  } catch (const StoreError& e) {
    // Rows whose result was not stored are still pending, so the next tick takes them up again.
    logLine(std::string("outbox: ") + e.what());
  }
}

}  // namespace lx::server
