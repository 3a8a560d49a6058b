/*
 * Answers the shell's request frames one at a time. handle() checks and decodes the frame, call()
 * finds the station's connection, applies the login rule and picks the method, and that method
 * appends its reply to `out` and returns a completion code. A login takes two calls in order:
 * challenge() leaves a name and a random value in the connection, and proof() checks the answer
 * against them. The progress of a login lives in the connection, not in the service, so stations
 * do not disturb each other.
 */
#include "server/core/shell_service.h"

#include <sodium.h>

#include <ctime>

#include "server/core/reader.h"
#include "server/core/writer.h"
#include "shared/cp437.h"

namespace lx::server {

namespace {

using netware::Frame;

// Functions a station may call before it has logged in.
bool allowedWithoutLogin(const Frame& f) {
  // Functions not listed fall to the default and need a login, so a new one is closed to stations
  // without a login until it is added here.
  switch (f.function) {
    case netware::kFnAttach:
    case netware::kFnDetach:
    case netware::kFnLoginChallenge:
    case netware::kFnLoginProof:
    case netware::kFnLogout:
      return true;
    case netware::kFnBindery:  // get bindery access level answers "nobody"
      return f.payload.size() == 1 && f.payload[0] == 0x46;
    default:
      return false;
  }
}

}  // namespace

ShellService::ShellService(ServerContext& context, Accounts& accounts,
                           std::array<uint8_t, 32> secret)
    : context_(context), accounts_(accounts), secret_(secret) {}

std::optional<Reply> ShellService::handle(const Request& request) {
  // Data that is too short or is not marked as a request gets no reply at all; past these two
  // checks every request gets one, even a malformed one.
  if (request.data.size() < netware::kFrameSize) return std::nullopt;
  if (request.data[0] != netware::kDirectionRequest) return std::nullopt;
  Frame reply;
  reply.direction = netware::kDirectionReply;
  // Sequence and function are copied from the raw bytes before decoding, so that a reply reporting
  // a malformed frame still carries them.
  reply.sequence = request.data[1];
  reply.function = request.data[2];
  auto frame = netware::decodeFrame(request.data);
  if (!frame)
    reply.completion = netware::kMalformed;
  else
    reply.completion = call(*frame, request, reply.payload);
  // An error normally goes out without payload, whatever the method had already appended. Bindery
  // and message replies keep theirs along with the error code.
  if (reply.completion != netware::kOk && reply.function != netware::kFnBindery &&
      reply.function != netware::kFnMessage)
    reply.payload.clear();
  return Reply{netware::encodeFrame(reply), netware::kShellPacketType};
}

uint8_t ShellService::call(const Frame& f, const Request& request, Payload& out) {
  // Attach comes before the lookup because it is the call that gives a station its connection; the
  // other calls need one to exist.
  if (f.function == netware::kFnAttach) return attach(request, out);
  Connection* c = context_.connections.find(request.source);
  if (!c) {
    // Without a connection only the access level may be asked (it answers "nobody").
    if (f.function == netware::kFnBindery && allowedWithoutLogin(f))
      return bindery(f.payload, nullptr, out);
    return netware::kNoConnection;
  }
  // Set before the login check, so a refused call also counts as a sign of life from the station.
  c->lastSeen = Clock::now();
  if (!request.login && !allowedWithoutLogin(f)) return netware::kNotLoggedIn;
  switch (f.function) {
    case netware::kFnDetach:
      context_.connections.detach(c->number);
      return netware::kOk;
    case netware::kFnLoginChallenge:
      return challenge(*c, f.payload, out);
    case netware::kFnLoginProof:
      return proof(*c, f.payload, out);
    case netware::kFnLogout:
      if (c->login)
        context_.log("logout " + cp437ToUtf8(c->login->userName) + " from connection " +
                     std::to_string(c->number));
      context_.connections.clearLogin(*c);
      return netware::kOk;
    case netware::kFnSetBroadcastMode:
      if (f.payload.size() != 1 || f.payload[0] > 3) return netware::kMalformed;
      c->broadcastMode = f.payload[0];
      return netware::kOk;
    case netware::kFnBindery:
      return bindery(f.payload, c, out);
    case netware::kFnMessage:
      return message(f.payload, *c, out);
    case netware::kFnServerTime: {
      std::time_t now = std::time(nullptr);
      std::tm t{};
      localtime_r(&now, &t);
      // tm_year counts from 1900 and tm_mon from 0: March 2024 is 124 and 2, sent as 24 and 3. The
      // weekday goes out as it is, with Sunday as 0.
      out = {static_cast<uint8_t>(t.tm_year % 100), static_cast<uint8_t>(t.tm_mon + 1),
             static_cast<uint8_t>(t.tm_mday),       static_cast<uint8_t>(t.tm_hour),
             static_cast<uint8_t>(t.tm_min),        static_cast<uint8_t>(t.tm_sec),
             static_cast<uint8_t>(t.tm_wday)};
      return netware::kOk;
    }
    case netware::kFnVolume:
      return volume(f.payload, out);
    default:
      return netware::kUnknownFunction;
  }
}

uint8_t ShellService::attach(const Request& request, Payload& out) {
  Connection* c = context_.connections.attach(request.source);
  if (!c) return netware::kNoConnection;
  putBe16(out, c->number);
  putName(out, context_.serverName, 48);
  return netware::kOk;
}

netware::StationId ShellService::stationId(const Connection& c) {
  netware::StationId id{};
  auto bytes = c.station.bytes();
  // Copies only the leading bytes of the address that fit the id, which leaves out the socket, so
  // a proof does not depend on the socket the station sends from.
  std::copy_n(bytes.begin(), id.size(), id.begin());
  return id;
}

uint8_t ShellService::challenge(Connection& c, std::span<const uint8_t> in, Payload& out) {
  Reader r(in);
  std::string name = Accounts::canonicalName(r.text());
  if (!r.ok()) return netware::kMalformed;
  // Asking for a challenge ends the current login, whether or not a valid proof follows. A request
  // that cannot be read returns above and leaves the login alone.
  context_.connections.clearLogin(c);
  netware::Salt salt{};
  netware::KdfCost cost = netware::defaultKdfCost();
  auto user = name.empty() ? std::nullopt : accounts_.user(name);
  auto verifier = user ? accounts_.verifier(user->id) : std::nullopt;
  if (verifier) {
    salt = verifier->salt;
    cost = verifier->cost;
  } else {
    // A stable stand-in salt, so that unknown names look like known ones.
    crypto_generichash(salt.data(), salt.size(), reinterpret_cast<const uint8_t*>(name.data()),
                       name.size(), secret_.data(), secret_.size());
  }
  // A new challenge overwrites the one before it, so only the latest can be answered.
  netware::randomBytes(c.challenge);
  c.challengeUser = name;
  c.challengeOpen = true;
  out.insert(out.end(), salt.begin(), salt.end());
  putBe32(out, cost.opsLimit);
  putBe32(out, cost.memLimit);
  out.insert(out.end(), c.challenge.begin(), c.challenge.end());
  netware::StationId station = stationId(c);
  out.insert(out.end(), station.begin(), station.end());
  return netware::kOk;
}

uint8_t ShellService::proof(Connection& c, std::span<const uint8_t> in, Payload& out) {
  // This check comes before the challenge is closed, so a proof of the wrong size does not use it
  // up.
  if (in.size() != netware::kProofSize) return netware::kMalformed;
  if (!c.challengeOpen) return netware::kLoginFailed;
  c.challengeOpen = false;  // every challenge answers one proof only
  netware::Proof given{};
  std::copy(in.begin(), in.end(), given.begin());
  // User and verifier are read again instead of being kept from challenge(), so a user removed or
  // a password changed in between counts here.
  auto user = c.challengeUser.empty() ? std::nullopt : accounts_.user(c.challengeUser);
  auto verifier = user ? accounts_.verifier(user->id) : std::nullopt;
  // The name and station come from the connection, not from the request, so a proof made for
  // another name or station does not match. The test of `verifier` must stay first, as its key is
  // read next.
  bool good = verifier && netware::proofValid(verifier->key, given, c.challenge, stationId(c),
                                               c.challengeUser);
  // The client gets the same code for each of these failures; the cause is told only in the log.
  if (!good) {
    std::string name = c.challengeUser.empty() ? "?" : cp437ToUtf8(c.challengeUser);
    std::string why;
    if (user && !verifier)
      why = ": the password is of the old login scheme; set it again with lxserver user passwd " +
            name;
    context_.log("login failed for " + name + " from " + ipx::toString(c.station) + why);
    return netware::kLoginFailed;
  }
  context_.connections.setLogin(c, Login{c.number, user->id, user->name});
  context_.log("login " + cp437ToUtf8(user->name) + " on connection " + std::to_string(c.number) + " from " +
               ipx::toString(c.station));
  putBe32(out, user->id);
  out.push_back(user->id == kSupervisorId ? 0x33 : 0x22);
  return netware::kOk;
}

uint8_t ShellService::volume(std::span<const uint8_t> in, Payload& out) {
  Reader r(in);
  std::string name = r.text();
  if (!r.ok()) return netware::kMalformed;
  for (char& ch : name)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  if (name != "SYS") return netware::kNoSuchVolume;
  std::string path = context_.sysVolume.string();
  // The 3 bytes are what precedes the path: a zero byte and the two-byte length. A path of 20
  // bytes thus makes a payload of 23.
  if (path.size() > netware::kMaxPayload - 3) return netware::kNoSuchVolume;
  out.push_back(0);
  putBe16(out, static_cast<uint16_t>(path.size()));
  out.insert(out.end(), path.begin(), path.end());
  return netware::kOk;
}

uint8_t ShellService::message(std::span<const uint8_t> request, Connection& c,
                              std::vector<uint8_t>& out) {
  Reader r(request);
  uint8_t sub = r.u8();
  if (!r.ok()) return netware::kMalformed;
  if (sub == 0x01) {  // get broadcast message: reading clears the buffer
    std::string text = std::move(c.message);
    // A moved-from string has no guaranteed content, so clear() is what makes the buffer empty.
    // Reading an empty buffer gives a single zero length byte.
    c.message.clear();
    out.push_back(static_cast<uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return netware::kOk;
  }
  if (sub != 0x00) return netware::kUnknownFunction;
  // The request holds a count, that many one-byte connection numbers, then the length-prefixed
  // text. The reader keeps failing after a short read, so the one check below is enough to ensure
  // that a truncated request delivers nothing.
  uint8_t count = r.u8();
  std::string targets = r.bytes(count);
  std::string text = r.text();
  if (!r.ok()) return netware::kMalformed;
  out.push_back(count);
  // The reply lists one code per target in request order: three targets give the byte 3 and three
  // codes. The cast matters where char is signed: byte C8h would otherwise be -56 instead of
  // connection 200.
  for (char target : targets)
    out.push_back(context_.connections.deliver(static_cast<uint8_t>(target), text, true));
  return netware::kOk;
}

}  // namespace lx::server
