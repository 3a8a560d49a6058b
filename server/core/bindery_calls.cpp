// The bindery and queue calls of INT 21h E3h as the file server answers them.
#include <string_view>

#include "server/core/reader.h"
#include "server/core/writer.h"
#include "server/core/shell_service.h"

namespace lx::server {

namespace {

// Completion codes of the bindery and queue calls.
constexpr uint8_t kNoSuchObject = 0xFC;
constexpr uint8_t kNoSuchProperty = 0xFB;
constexpr uint8_t kNoSuchSegment = 0xEC;
constexpr uint8_t kWildcardNotAllowed = 0xF0;
constexpr uint8_t kNoPropertyRead = 0xF9;
constexpr uint8_t kNoSuchQueue = 0xD1;
constexpr uint8_t kInvalidName = 0xEF;

// Only a to z change, whatever the locale. Bindery names are kept in upper case, so names in
// requests pass through here before a lookup.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool hasWildcard(std::string_view s) {
  return s.find_first_of("*?") != std::string_view::npos;
}

// The caller's level for the security nibbles: 0 anyone, 1 logged in, 3 supervisor.
int callerLevel(const Connection* c) {
  // No connection and no login both give 0. The supervisor is told by user id alone, not by the
  // rights word.
  if (!c || !c->login) return 0;
  return c->login->userId == kSupervisorId ? 3 : 1;
}

}  // namespace

// Tests the low nibble of a security byte against the caller. With 0x31 the nibble is 1, so a
// logged-in caller passes and an anonymous one does not; the 3 is the write level and plays no
// part here. A nibble above 3 refuses everyone, the supervisor included.
bool ShellService::mayRead(const BinderyObject& object, uint8_t security, const Connection* c) {
  int needed = security & 0x0F;
  int level = callerLevel(c);
  // Level 2 is not a matter of rank: it admits the supervisor and the object itself, so user 5 may
  // read object 5 but not object 6.
  if (needed == 2) return level == 3 || (c && c->login && c->login->userId == object.id);
  return needed <= 3 && needed <= level;
}

// The first byte picks the call and the handlers parse what follows it. They append to out only
// after their checks have passed, so a failure code comes with no partial reply.
uint8_t ShellService::bindery(std::span<const uint8_t> request, const Connection* c,
                              std::vector<uint8_t>& out) {
  Reader r(request);
  uint8_t sub = r.u8();
  if (!r.ok()) return netware::kMalformed;
  auto rest = request.subspan(1);
  switch (sub) {
    case 0x11:
      return serverInformation(out);
    case 0x36:
      return objectName(rest, c, out);
    case 0x37:
      return scanObject(rest, c, out);
    case 0x3D:
      return readProperty(rest, c, out);
    case 0x46:
      return accessLevel(c, out);
    case 0x66:
      return queueStatus(rest, out);
    default:
      return netware::kUnknownFunction;
  }
}

uint8_t ShellService::serverInformation(std::vector<uint8_t>& out) {
  putName(out, context_.serverName);
  out.push_back(3);  // NetWare 3.12
  out.push_back(12);
  putBe16(out, kMaxConnections);
  putBe16(out, static_cast<uint16_t>(context_.connections.list().size()));
  putBe16(out, 1);   // volumes
  out.push_back(0);  // revision
  out.push_back(2);  // SFT level
  out.push_back(1);  // TTS level
  putBe16(out, static_cast<uint16_t>(context_.connections.list().size()));
  for (uint8_t level : {1, 1, 1, 0, 1, 1, 0}) out.push_back(level);
  // Pads the reply with zeros to its fixed length of 128 bytes.
  out.resize(128, 0);
  return netware::kOk;
}

uint8_t ShellService::objectName(std::span<const uint8_t> in, const Connection* c,
                                 std::vector<uint8_t>& out) {
  Reader r(in);
  uint32_t id = r.be32();
  if (!r.ok()) return netware::kMalformed;
  auto o = context_.bindery.byId(id);
  // An object hidden from the caller gets the same code as a missing one, so the answer does not
  // reveal that it exists.
  if (!o || !mayRead(*o, o->security, c)) return kNoSuchObject;
  putBe32(out, o->id);
  putBe16(out, o->type);
  putName(out, o->name);
  return netware::kOk;
}

// Returns one match per call; the client continues by sending back the id it got last.
uint8_t ShellService::scanObject(std::span<const uint8_t> in, const Connection* c,
                                 std::vector<uint8_t>& out) {
  Reader r(in);
  uint32_t last = r.be32();
  uint16_t type = r.be16();
  std::string pattern = upper(r.text());
  if (!r.ok()) return netware::kMalformed;
  if (pattern.empty() || pattern.size() > kObjectNameMax) return kInvalidName;
  for (;;) {
    auto o = context_.bindery.scan(last, type, pattern);
    if (!o) return kNoSuchObject;
    // scan looks strictly above last, so moving it on before the read check lets the loop pass a
    // hidden object instead of finding it again.
    last = o->id;
    if (!mayRead(*o, o->security, c)) continue;  // hidden from this caller
    putBe32(out, o->id);
    putBe16(out, o->type);
    putName(out, o->name);
    out.push_back(o->flag);
    out.push_back(o->security);
    out.push_back(0xFF);  // has properties
    return netware::kOk;
  }
}

uint8_t ShellService::readProperty(std::span<const uint8_t> in, const Connection* c,
                                   std::vector<uint8_t>& out) {
  Reader r(in);
  uint16_t type = r.be16();
  std::string name = upper(r.text());
  uint8_t segment = r.u8();
  std::string property = upper(r.text());
  if (!r.ok()) return netware::kMalformed;
  // The lookup needs one exact object and property, so patterns and the type FFFFh are refused
  // first.
  if (hasWildcard(name) || hasWildcard(property) || type == kTypeWild) return kWildcardNotAllowed;
  if (name.empty() || name.size() > kObjectNameMax || property.empty() ||
      property.size() > kPropertyNameMax)
    return kInvalidName;
  auto o = context_.bindery.find(type, name);
  if (!o || !mayRead(*o, o->security, c)) return kNoSuchObject;
  auto p = context_.bindery.readProperty(o->id, property);
  if (!p) return kNoSuchProperty;
  // A property has its own security byte, so a readable object can still hold a property that this
  // caller may not read.
  if (!mayRead(*o, p->security, c)) return kNoPropertyRead;
  size_t segments = p->value.size() / kSegmentSize;
  // Segments count from 1, which the offset below relies on. A 256-byte value has two, at offsets
  // 0 and 128, and segment 3 is refused; an empty value has none.
  if (segment == 0 || segment > segments) return kNoSuchSegment;
  auto first = p->value.begin() + static_cast<long>((segment - 1) * kSegmentSize);
  out.insert(out.end(), first, first + static_cast<long>(kSegmentSize));
  // FFh tells the client that more segments follow, 00h that this was the last.
  out.push_back(segment < segments ? 0xFF : 0x00);
  out.push_back(p->flags);
  return netware::kOk;
}

uint8_t ShellService::accessLevel(const Connection* c, std::vector<uint8_t>& out) {
  if (!c || !c->login) {
    out.push_back(0x00);
    putBe32(out, 0xFFFFFFFF);
  } else {
    out.push_back(c->login->userId == kSupervisorId ? 0x33 : 0x22);
    putBe32(out, c->login->userId);
  }
  return netware::kOk;
}

uint8_t ShellService::queueStatus(std::span<const uint8_t> in, std::vector<uint8_t>& out) {
  Reader r(in);
  uint32_t id = r.be32();
  if (!r.ok()) return netware::kMalformed;
  auto o = context_.bindery.byId(id);
  // The id of a user or group is refused just like an unknown one.
  if (!o || o->type != kTypePrintQueue) return kNoSuchQueue;
  Statement s = context_.store.prepare(
      "SELECT q.status, (SELECT COUNT(*) FROM print_jobs j WHERE j.queue_id = q.queue_id) "
      "FROM print_queues q WHERE q.queue_id = ?1");
  s.bind(1, int64_t{id});
  uint8_t status = 0, jobs = 0;
  // A queue object without a print_queues row is still answered, with status and job count 0.
  if (s.step()) {
    status = static_cast<uint8_t>(s.columnInt(0));
    // The cap keeps the count within one byte: 300 jobs are reported as 250, where the cast alone
    // would give 44.
    jobs = static_cast<uint8_t>(std::min<int64_t>(s.columnInt(1), 250));
  }
  putBe32(out, id);
  out.push_back(status);
  out.push_back(jobs);
  out.push_back(0);  // no queue servers attached
  out.resize(out.size() + 100 + 25, 0);
  out.push_back(25);  // maximum servers
  return netware::kOk;
}

}  // namespace lx::server
