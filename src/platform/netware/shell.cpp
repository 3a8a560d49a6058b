/*
 * Carries the workstation's service calls to the servers as numbered request frames and keeps the
 * table of attached connections. A call picks a connection id, transact maps it to a server
 * address, and transactTo sends, listens and retransmits until the matching reply arrives or the
 * tries run out. Requests share one socket, one send ECB and one receive ECB with their buffers,
 * so they must run one at a time. Changes to state_ are followed by save(), which keeps the stored
 * copy in step for the next run.
 */
#include "platform/netware/shell.h"

#include <algorithm>
#include <cstring>

#include "platform/netware/login_crypto.h"

namespace lx::netware {

namespace {

// Sends per request, the first included: at 4 ticks a try, a silent server costs 5 * 4 = 20 ticks.
constexpr int kTransmissions = 5;

uint16_t le16(std::span<const uint8_t> b) {
  return b.size() < 2 ? 0 : static_cast<uint16_t>(b[0] | b[1] << 8);
}

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

}  // namespace

Shell::Shell(ipx::Driver& driver, std::string stateDir)
    : driver_(driver), stateDir_(std::move(stateDir)) {
  if (!stateDir_.empty()) state_ = loadShellState(stateDir_);
  driver_.openSocket(socket_, ipx::SocketLifetime::kLongLived);
  // A fresh start, so that the first request of a new run never repeats the last one
  // of the run before (the server would take it for a retransmission).
  randomBytes(std::span<uint8_t>(&sequence_, 1));
}

Shell::~Shell() {
  // receive_ may still be posted and points into receiveBuffer_, a member, so the listen is
  // withdrawn before the object goes.
  driver_.cancelEvent(receive_);
  driver_.closeSocket(socket_);
}

void Shell::setStationPort(uint16_t port) {
  state_.stationPort = port;
  save();
}

void Shell::save() {
  if (!stateDir_.empty()) saveShellState(stateDir_, state_);
}

// Works on a bare address without the connection table, which lets attach use it before a slot
// exists. A reply with an error completion is still returned, for the caller to judge.
std::optional<Frame> Shell::transactTo(const ipx::Address& server, uint8_t function,
                                       std::span<const uint8_t> payload) {
  Frame request;
  // Advanced once per request, not per try, and wraps from 255 to 0. Retransmissions carry the
  // same number, so a late answer to an earlier try still matches.
  request.sequence = ++sequence_;
  request.function = function;
  request.payload.assign(payload.begin(), payload.end());
  std::vector<uint8_t> data = encodeFrame(request);
  ipx::Header h;
  h.packetType = kShellPacketType;
  h.destination = server;
  ipx::writeHeader(h, std::span<uint8_t>(sendBuffer_).first<ipx::kHeaderSize>());
  std::copy(data.begin(), data.end(), sendBuffer_.begin() + ipx::kHeaderSize);
  send_ = ipx::Ecb{};
  send_.socket = socket_;
  send_.fragmentCount = 1;
  send_.fragments[0] = {sendBuffer_.data(), static_cast<uint16_t>(ipx::kHeaderSize + data.size())};

  auto post = [&] {
    receive_.socket = socket_;
    receive_.fragmentCount = 1;
    receive_.fragments[0] = {receiveBuffer_.data(), static_cast<uint16_t>(receiveBuffer_.size())};
    driver_.listenForPacket(receive_);
  };
  // The listen posted after an earlier reply may still be pending, and an ECB in use must not be
  // handed to the driver twice.
  if (receive_.inUse == ipx::kInUseDone) post();
  for (int attempt = 0; attempt < kTransmissions; ++attempt) {
    driver_.sendPacket(send_);
    uint16_t start = driver_.intervalMarker();
    for (;;) {
      if (receive_.inUse == ipx::kInUseDone) {
        bool good = receive_.completionCode == ipx::kCompletionOk;
        std::optional<Frame> reply;
        if (good) {
          ipx::Header rh = ipx::readHeader(std::span<const uint8_t>(receiveBuffer_).first<30>());
          // The length comes from the packet, so it is cut to the buffer, and one below the header
          // size is rejected before the subtraction could wrap. Packets from other stations or
          // sockets are dropped here too.
          size_t n = std::min<size_t>(rh.length, receiveBuffer_.size());
          if (n >= ipx::kHeaderSize && rh.source.sameStation(server) &&
              rh.source.socket == server.socket)
            reply = decodeFrame(std::span<const uint8_t>(receiveBuffer_)
                                    .subspan(ipx::kHeaderSize, n - ipx::kHeaderSize));
        }
        // Must come after decoding: posting gives receiveBuffer_ back to the driver, which may
        // overwrite it with the next packet.
        post();
        if (reply && reply->direction == kDirectionReply && reply->sequence == request.sequence &&
            reply->function == function)
          return reply;
        continue;  // a stray or late packet: keep waiting
      }
      // The cast takes the difference modulo 65536, so a wrapping marker still measures right:
      // start FFFEh and now 0002h give 4 ticks.
      if (static_cast<uint16_t>(driver_.intervalMarker() - start) >= retryTicks_) break;
      driver_.relinquishControl();
    }
  }
  return std::nullopt;
}

// Gives nothing for an id outside 1..8 or an empty slot, as well as for a silent server. Callers
// rely on this: once they hold a reply, they dereference the slot without checking it again.
std::optional<Frame> Shell::transact(uint8_t id, uint8_t function,
                                     std::span<const uint8_t> payload) {
  if (id < 1 || id > kShellConnections || !state_.connections[id - 1]) return std::nullopt;
  auto reply = transactTo(state_.connections[id - 1]->server, function, payload);
  // A server that restarted has forgotten the station: attach again under the same id
  // and repeat the request once.
  if (reply && reply->completion == kNoConnection && function != kFnDetach && reattach(id))
    reply = transactTo(state_.connections[id - 1]->server, function, payload);
  return reply;
}

// The slot must be occupied, which transact has checked. Calling transactTo and not transact keeps
// a server that goes on answering kNoConnection from causing endless recursion.
bool Shell::reattach(uint8_t id) {
  ShellConnection& c = *state_.connections[id - 1];
  auto reply = transactTo(c.server, kFnAttach, {});
  // An attach reply is a big-endian connection number and a 48-byte server name, 50 bytes in all.
  if (!reply || reply->completion != kOk || reply->payload.size() != 2 + 48) return false;
  c.number = ipx::readBe16(reply->payload.data());
  c.loginName.clear();
  c.objectId = 0xFFFFFFFF;
  uint8_t mode = state_.broadcastMode;
  transactTo(c.server, kFnSetBroadcastMode, std::span<const uint8_t>(&mode, 1));
  save();
  return true;
}

uint8_t Shell::attach(std::string_view name, const ipx::Address& server, uint8_t& completion) {
  std::string serverName = upper(name).substr(0, kServerNameMax);
  for (uint8_t i = 0; i < kShellConnections; ++i) {
    const auto& c = state_.connections[i];
    // A given name decides alone, even if the address differs; the address counts when no name is
    // given.
    if (c && (c->serverName == serverName || (serverName.empty() && c->server == server))) {
      completion = 0;
      return i + 1;
    }
  }
  // Sought before the server is contacted, so that a full table does not leave a connection there
  // with no slot here.
  auto free = std::find(state_.connections.begin(), state_.connections.end(), std::nullopt);
  if (free == state_.connections.end()) {
    completion = kNoServer;
    return 0;
  }
  auto reply = transactTo(server, kFnAttach, {});
  if (!reply) {
    completion = kNoResponse;
    return 0;
  }
  if (reply->completion != kOk || reply->payload.size() != 2 + 48) {
    // A good completion with a payload of the wrong size must not look like success, so zero
    // becomes kNoServer.
    completion = reply->completion ? reply->completion : uint8_t{kNoServer};
    return 0;
  }
  ShellConnection c;
  c.serverName = serverName;
  if (c.serverName.empty()) {
    const char* given = reinterpret_cast<const char*>(reply->payload.data() + 2);
    c.serverName = upper(std::string(given, strnlen(given, kServerNameMax)));
  }
  c.server = server;
  c.number = ipx::readBe16(reply->payload.data());
  *free = c;
  // Slot 0 is id 1, since id 0 means none. The slot had to be filled first, because transact below
  // finds the server's address through it.
  uint8_t id = static_cast<uint8_t>(free - state_.connections.begin() + 1);
  if (state_.primary == 0) state_.primary = id;
  uint8_t mode = state_.broadcastMode;
  transact(id, kFnSetBroadcastMode, std::span<const uint8_t>(&mode, 1));
  save();
  completion = 0;
  return id;
}

void Shell::detach(uint8_t id) {
  if (id < 1 || id > kShellConnections || !state_.connections[id - 1]) return;
  // Sent while the slot still holds the address. The result is ignored: the slot is freed even if
  // the server is silent.
  transact(id, kFnDetach, {});
  state_.connections[id - 1].reset();
  if (state_.preferred == id) state_.preferred = 0;
  if (state_.primary == id) {
    // The lowest remaining id takes over: with 1, 3 and 5 attached, detaching primary 1 makes 3
    // primary.
    state_.primary = 0;
    for (uint8_t i = 1; i <= kShellConnections && !state_.primary; ++i)
      if (state_.connections[i - 1]) state_.primary = i;
  }
  save();
}

uint8_t Shell::connectionOf(std::string_view serverName) const {
  std::string wanted = upper(serverName);
  for (uint8_t i = 0; i < kShellConnections; ++i)
    if (state_.connections[i] && state_.connections[i]->serverName == wanted) return i + 1;
  return 0;
}

// Takes two exchanges: the server answers the user name with a challenge, and answerChallenge
// combines that with the password and the upper-case name into the proof sent back.
uint8_t Shell::login(uint8_t id, std::string_view user, std::string_view password) {
  std::string name = upper(user);
  if (name.empty() || name.size() > kServerNameMax) return kLoginFailed;
  // The name follows a length byte: JOE becomes 03h 4Ah 4Fh 45h.
  std::vector<uint8_t> ask{static_cast<uint8_t>(name.size())};
  ask.insert(ask.end(), name.begin(), name.end());
  auto challenge = transact(id, kFnLoginChallenge, ask);
  if (!challenge) return kNoResponse;
  const auto& p = challenge->payload;
  if (challenge->completion != kOk) return challenge->completion;
  auto proof = answerChallenge(p, password, name);
  if (!proof) return kLoginFailed;
  auto answer = transact(id, kFnLoginProof, *proof);
  if (!answer) return kNoResponse;
  if (answer->completion != kOk || answer->payload.size() < 4)
    return answer->completion ? answer->completion : uint8_t{kLoginFailed};
  ShellConnection& c = *state_.connections[id - 1];
  c.loginName = name;
  c.objectId = ipx::readBe32(answer->payload.data());
  save();
  return kOk;
}

uint8_t Shell::logout(uint8_t id) {
  auto reply = transact(id, kFnLogout, {});
  if (!reply) return kNoResponse;
  // Any reply ends the login locally, even one with an error completion; without a reply it stays
  // recorded.
  ShellConnection& c = *state_.connections[id - 1];
  c.loginName.clear();
  c.objectId = 0xFFFFFFFF;
  save();
  return reply->completion;
}

// False has two meanings: without a reply the recorded login is kept, while a reply that does not
// confirm it clears it. After a server restart, transact has already attached again and emptied
// the name, so the result is false then too.
bool Shell::verifyLogin(uint8_t id) {
  const uint8_t ask = 0x46;
  auto reply = transact(id, kFnBindery, std::span<const uint8_t>(&ask, 1));
  if (!reply) return false;
  ShellConnection& c = *state_.connections[id - 1];
  bool same = reply->completion == kOk && reply->payload.size() >= 5 &&
              ipx::readBe32(reply->payload.data() + 1) == c.objectId && !c.loginName.empty();
  if (!same && !c.loginName.empty()) {
    c.loginName.clear();
    c.objectId = 0xFFFFFFFF;
    save();
  }
  return same;
}

uint8_t Shell::effectiveConnection() const {
  // Ids are checked against the table before they are returned, so a nonzero result can index
  // connections directly. A drive server that is not attached falls through to the primary.
  if (state_.preferred && state_.connections[state_.preferred - 1]) return state_.preferred;
  if (currentDriveServer_)
    if (uint8_t id = connectionOf(currentDriveServer_())) return id;
  if (state_.primary && state_.connections[state_.primary - 1]) return state_.primary;
  for (uint8_t i = 0; i < kShellConnections; ++i)
    if (state_.connections[i]) return i + 1;
  return 0;
}

uint8_t Shell::forward(uint8_t function, std::span<const uint8_t> request,
                       std::span<uint8_t> reply) {
  uint8_t id = effectiveConnection();
  if (id == 0) return kNoServer;
  // The claimed length is cut to what the span holds: a length word of 16 in a 6-byte buffer sends
  // 4 bytes.
  size_t length = std::min<size_t>(le16(request), request.size() < 2 ? 0 : request.size() - 2);
  auto answer = transact(id, function, request.subspan(request.size() < 2 ? 0 : 2, length));
  if (!answer) return kNoResponse;
  // Here the size word is the caller's limit: with room for 10, a 4-byte payload copies 4 and a
  // 20-byte one is cut to 10.
  size_t room = std::min<size_t>(le16(reply), reply.size() < 2 ? 0 : reply.size() - 2);
  size_t n = std::min(room, answer->payload.size());
  std::copy_n(answer->payload.begin(), n, reply.begin() + 2);
  return answer->completion;
}

uint8_t Shell::bindery(std::span<const uint8_t> request, std::span<uint8_t> reply) {
  return forward(kFnBindery, request, reply);
}

uint8_t Shell::message(std::span<const uint8_t> request, std::span<uint8_t> reply) {
  return forward(kFnMessage, request, reply);
}

uint8_t Shell::broadcastMode(uint8_t dl) {
  if (dl <= 3 && dl != state_.broadcastMode) {
    // Stored before the servers are told, so that a reattach during the loop sends the new mode
    // and not the old one.
    state_.broadcastMode = dl;
    for (uint8_t id = 1; id <= kShellConnections; ++id)
      if (state_.connections[id - 1]) transact(id, kFnSetBroadcastMode, std::span(&dl, 1));
    save();
  }
  return state_.broadcastMode;
}

uint8_t Shell::serverDateTime(std::array<uint8_t, 7>& out) {
  uint8_t id = effectiveConnection();
  if (id == 0) return kNoServer;
  auto reply = transact(id, kFnServerTime, {});
  if (!reply) return kNoResponse;
  if (reply->completion != kOk || reply->payload.size() != 7) return reply->completion;
  std::copy_n(reply->payload.begin(), 7, out.begin());
  return kOk;
}

std::array<uint8_t, 8 * 48> Shell::serverNameTable() const {
  std::array<uint8_t, 8 * 48> table{};
  for (size_t i = 0; i < kShellConnections; ++i)
    if (state_.connections[i]) {
      const std::string& name = state_.connections[i]->serverName;
      // Stopping at 47 bytes leaves the zeroed last byte as terminator. The name of id 3 starts at
      // 48 * 2 = 96.
      std::memcpy(table.data() + 48 * i, name.data(), std::min<size_t>(name.size(), 47));
    }
  return table;
}

uint8_t Shell::connectionService(uint8_t al, uint8_t dl) {
  switch (al) {
    case 0x00:
      if (dl <= kShellConnections && (dl == 0 || state_.connections[dl - 1]))
        state_.preferred = dl;
      else
        state_.preferred = 0;
      save();
      return 0;
    case 0x01:
      return state_.preferred;
    case 0x02:
      return effectiveConnection();
    case 0x04:
      // An invalid id leaves the primary as it was, whereas service 00h clears the preferred one.
      if (dl >= 1 && dl <= kShellConnections && state_.connections[dl - 1]) {
        state_.primary = dl;
        save();
      }
      return 0;
    case 0x05:
      return state_.primary;
    default:
      return 0;
  }
}

void Shell::endOfJob() {
  if (state_.preferred == 0) return;
  state_.preferred = 0;
  save();
}

uint8_t Shell::captureFlags(uint8_t al, uint8_t dh, std::span<uint8_t> buffer) {
  // AL 00h and 01h mean the first port whatever DH holds. The range check must precede the index
  // into capture.
  uint8_t lpt = al <= 0x01 ? 0 : dh;
  if (lpt > 2) return 0xFF;
  CaptureFlags& flags = state_.capture[lpt];
  switch (al) {
    case 0x00:
    case 0x02:
      readCaptureFlags(flags, buffer);
      return 0;
    case 0x01:
    case 0x03:
      writeCaptureFlags(flags, buffer);
      save();
      return 0;
    default:
      return 0xFF;
  }
}

uint8_t Shell::setCapturePrintQueue(uint8_t lpt, uint32_t queueId) {
  uint8_t id = effectiveConnection();
  if (lpt > 2 || id == 0) return 0xFF;
  uint8_t result = setCaptureQueue(state_.capture[lpt], id, queueId);
  save();
  return result;
}

uint8_t Shell::captureService(uint8_t dl, uint8_t lpt) {
  if (lpt > 2) return 0xFF;
  CaptureFlags& flags = state_.capture[lpt];
  switch (dl) {
    case 0x04:
      startCapture(flags);
      break;
    case 0x05:
    case 0x06:
      endCapture(flags);
      break;
    case 0x07:
      break;  // no job is open: nothing to flush
    default:
      return 0xFF;
  }
  save();
  return 0;
}

std::optional<std::string> Shell::volumeDirectory(std::string_view serverName,
                                                  std::string_view volume) {
  uint8_t id = serverName.empty() ? effectiveConnection() : connectionOf(serverName);
  if (id == 0 || volume.empty() || volume.size() > 15) return std::nullopt;
  std::vector<uint8_t> ask{static_cast<uint8_t>(volume.size())};
  ask.insert(ask.end(), volume.begin(), volume.end());
  auto reply = transact(id, kFnVolume, ask);
  if (!reply || reply->completion != kOk || reply->payload.size() < 3) return std::nullopt;
  // The path follows one byte that is not read here and a big-endian length; the sizes must agree
  // exactly, so an 8-byte path needs an 11-byte payload.
  size_t n = ipx::readBe16(reply->payload.data() + 1);
  if (n + 3 != reply->payload.size()) return std::nullopt;
  return std::string(reply->payload.begin() + 3, reply->payload.end());
}

}  // namespace lx::netware
