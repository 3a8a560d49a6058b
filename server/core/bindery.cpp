/*
 * Stores named, typed objects and their properties in SQLite and answers lookups, wildcard scans
 * and group membership. The frequent queries are prepared once in the constructor and shared by
 * all calls, so each method binds, steps, copies the row out and resets before returning. Writes
 * prepare their own statements, and most leave the transaction to the caller; advertise opens one
 * itself. Rights and network addresses are ordinary properties, so they take the same padded path
 * through writeProperty.
 */
#include "server/core/bindery.h"

#include <algorithm>

namespace lx::server {

namespace {

// The column order is a contract with objectAt, which reads by index.
constexpr std::string_view kSelect = "SELECT id, type, name, flag, security FROM bindery_objects ";

// First id of each object type's range (ids never 0 or FFFFFFFFh).
uint32_t idBase(uint16_t type) {
  switch (type) {
    case kTypeUser:
      return 0x00000001;
    case kTypeGroup:
      return 0x01000001;
    case kTypeFileServer:
      return 0x03000001;
    case kTypePrintQueue:
      return 0x0E000001;
    default:
      // All other types share this one range, so their ids are numbered together.
      return 0x20000001;
  }
}

// The object of the current row of a statement that selects kSelect's columns.
BinderyObject objectAt(const Statement& s) {
  return BinderyObject{static_cast<uint32_t>(s.columnInt(0)), static_cast<uint16_t>(s.columnInt(1)),
                       s.columnText(2), static_cast<uint8_t>(s.columnInt(3)),
                       static_cast<uint8_t>(s.columnInt(4))};
}

}  // namespace

bool validObjectName(std::string_view name) {
  if (name.empty() || name.size() > kObjectNameMax) return false;
  for (char c : name) {
    // Unsigned, so that bytes from 80h up are not taken for control characters where char is
    // signed; they are allowed in names.
    auto u = static_cast<unsigned char>(c);
    // Keeping * and ? out of names leaves them free to act as wildcards in scan patterns.
    if (u <= 0x20 || u == 0x7F || std::string_view("/\\:;,*?").find(c) != std::string_view::npos)
      return false;
    // Lower case is refused rather than converted, so callers must upper-case first.
    if (c >= 'a' && c <= 'z') return false;
  }
  return true;
}

bool nameMatches(std::string_view pattern, std::string_view name) {
  // Iterative wildcard match with backtracking to the last '*'.
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // Remembers where the star is and first lets it match nothing.
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last star takes one more character and matching resumes behind it. With
      // A*C and ABCC, the star first takes B, the first C matches, the pattern ends too early, and
      // the star then takes BC so that the last C matches.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Stars left at the end match nothing; any other remaining pattern character means the name was
  // too short.
  return p == pattern.size();
}

void Bindery::createSchema(Store& store) {
  // The same name may exist once under each type. The key of object and name on properties is what
  // lets writeProperty replace a value.
  store.exec(
      "CREATE TABLE IF NOT EXISTS bindery_objects("
      " id INTEGER PRIMARY KEY, type INTEGER NOT NULL, name TEXT NOT NULL,"
      " flag INTEGER NOT NULL, security INTEGER NOT NULL, UNIQUE(type, name));"
      "CREATE TABLE IF NOT EXISTS bindery_properties("
      " object_id INTEGER NOT NULL REFERENCES bindery_objects(id) ON DELETE CASCADE,"
      " name TEXT NOT NULL, flags INTEGER NOT NULL, security INTEGER NOT NULL,"
      " value BLOB NOT NULL, PRIMARY KEY(object_id, name));");
}

// Preparing needs existing tables, so createSchema must have run on the store before.
Bindery::Bindery(Store& store)
    : store_(store),
      byName_(store.prepare(std::string(kSelect) + "WHERE type = ?1 AND name = ?2")),
      byId_(store.prepare(std::string(kSelect) + "WHERE id = ?1")),
      scan_(store.prepare(std::string(kSelect) +
                          "WHERE id > ?1 AND (?2 = 65535 OR type = ?2) ORDER BY id")),
      readProperty_(store.prepare(
          "SELECT flags, security, value FROM bindery_properties WHERE object_id = ?1 AND "
          "name = ?2")),
      groups_(store.prepare(
          "SELECT o.id, o.name, p.value FROM bindery_objects o LEFT JOIN bindery_properties p"
          " ON p.object_id = o.id AND p.name = 'GROUP_MEMBERS' WHERE o.type = ?1 ORDER BY o.id")) {}

std::optional<BinderyObject> Bindery::one(Statement& s) {
  std::optional<BinderyObject> o;
  if (s.step()) o = objectAt(s);
  // Resetting ends the read and makes the statement ready for new bindings; SQLite refuses to bind
  // one that is still stepping.
  s.reset();
  return o;
}

std::optional<BinderyObject> Bindery::find(uint16_t type, std::string_view name) {
  byName_.bind(1, int64_t{type}).bind(2, name);
  return one(byName_);
}

std::optional<BinderyObject> Bindery::byId(uint32_t id) {
  byId_.bind(1, int64_t{id});
  return one(byId_);
}

// Returns the first match with an id above lastId, so a caller walks through the objects by
// passing back the id it got. Type FFFFh (65535 in the query) stands for all types.
std::optional<BinderyObject> Bindery::scan(uint32_t lastId, uint16_t type,
                                           std::string_view pattern) {
  // FFFFFFFFh starts a scan.
  int64_t after = lastId == 0xFFFFFFFF ? -1 : int64_t{lastId};
  // Starting after -1 lets every id qualify for the first call.
  scan_.bind(1, after).bind(2, int64_t{type});
  std::optional<BinderyObject> found;
  while (scan_.step()) {
    if (!nameMatches(pattern, scan_.columnText(2))) continue;
    found = objectAt(scan_);
    // The loop may stop with rows left; the reset below ends the query all the same.
    break;
  }
  scan_.reset();
  return found;
}

std::vector<BinderyObject> Bindery::all(uint16_t type) {
  std::vector<BinderyObject> objects;
  uint32_t last = 0xFFFFFFFF;
  // Each round is a new query from the last id on, so no cursor stays open between rounds.
  while (auto o = scan(last, type, "*")) {
    last = o->id;
    objects.push_back(*o);
  }
  return objects;
}

std::vector<uint32_t> Bindery::groupsOf(uint32_t member) {
  std::vector<uint32_t> result;
  groups_.bind(1, int64_t{kTypeGroup});
  while (groups_.step()) {
    auto id = static_cast<uint32_t>(groups_.columnInt(0));
    // Everyone belongs to this group without being listed. The LEFT JOIN in the query keeps groups
    // that have no member property at all.
    if (groups_.columnText(1) == kEveryoneGroup) {
      result.push_back(id);
      continue;
    }
    std::vector<uint8_t> members = groups_.columnBlob(2);
    // The value is a row of 4-byte big-endian ids, and the bound skips an incomplete tail. Zero
    // padding from writeProperty matches no real member, since ids are never 0.
    for (size_t at = 0; at + 4 <= members.size(); at += 4) {
      if (ipx::readBe32(&members[at]) == member) {
        result.push_back(id);
        break;
      }
    }
  }
  groups_.reset();
  return result;
}

uint32_t Bindery::nextId(uint16_t type) {
  uint32_t base = idBase(type);
  Statement s = store_.prepare("SELECT MAX(id) FROM bindery_objects WHERE id BETWEEN ?1 AND ?2");
  s.bind(1, int64_t{base}).bind(2, int64_t{base} + 0x00FFFFFD);
  uint32_t id = base;
  // MAX over no rows still yields one row, holding NULL, and then the base is used. Gaps are not
  // filled: users 1 and 5 lead to 6.
  if (s.step() && !s.columnIsNull(0)) id = static_cast<uint32_t>(s.columnInt(0)) + 1;
  return id;
}

uint32_t Bindery::create(uint16_t type, std::string_view name, uint8_t flag, uint8_t security) {
  // Bad or duplicate names throw here, so callers that want an error text check beforehand.
  if (!validObjectName(name)) throw StoreError("invalid bindery name: " + std::string(name));
  if (find(type, name)) throw StoreError("bindery object exists: " + std::string(name));
  uint32_t id = type == kTypeUser && name == "SUPERVISOR" ? kSupervisorId : nextId(type);
  Statement s = store_.prepare(
      "INSERT INTO bindery_objects(id, type, name, flag, security) VALUES(?1, ?2, ?3, ?4, ?5)");
  s.bind(1, int64_t{id}).bind(2, int64_t{type}).bind(3, name).bind(4, int64_t{flag});
  s.bind(5, int64_t{security});
  s.run();
  return id;
}

void Bindery::remove(uint32_t id) {
  // Properties go with the object by cascade; an unknown id deletes nothing and is no error.
  Statement s = store_.prepare("DELETE FROM bindery_objects WHERE id = ?1");
  s.bind(1, int64_t{id});
  s.run();
}

std::optional<Property> Bindery::readProperty(uint32_t id, std::string_view name) {
  readProperty_.bind(1, int64_t{id}).bind(2, name);
  std::optional<Property> p;
  if (readProperty_.step())
    p = Property{static_cast<uint8_t>(readProperty_.columnInt(0)),
                 static_cast<uint8_t>(readProperty_.columnInt(1)), readProperty_.columnBlob(2)};
  readProperty_.reset();
  return p;
}

void Bindery::writeProperty(uint32_t id, std::string_view name, uint8_t flags, uint8_t security,
                            std::span<const uint8_t> value) {
  std::vector<uint8_t> padded(value.begin(), value.end());
  // Values are stored in whole segments, rounded up and filled with zeros: kSegmentSize + 1 bytes
  // take two segments, and an empty value still takes one. A reader therefore cannot tell the
  // original length from the stored size.
  size_t segments = std::max<size_t>(1, (padded.size() + kSegmentSize - 1) / kSegmentSize);
  padded.resize(segments * kSegmentSize, 0);
  Statement s = store_.prepare(
      "INSERT OR REPLACE INTO bindery_properties(object_id, name, flags, security, value) "
      "VALUES(?1, ?2, ?3, ?4, ?5)");
  s.bind(1, int64_t{id}).bind(2, name).bind(3, int64_t{flags}).bind(4, int64_t{security});
  s.bindBlob(5, padded);
  s.run();
}

uint16_t Bindery::rights(uint32_t userId) {
  auto p = readProperty(userId, kRightsProperty);
  // A missing or too short property means no rights.
  if (!p || p->value.size() < 2) return 0;
  return ipx::readBe16(p->value.data());
}

void Bindery::setRights(uint32_t userId, uint16_t rights) {
  uint8_t value[2];
  // Big-endian, as rights reads it back; writeProperty pads the two bytes to a segment.
  ipx::writeBe16(value, rights);
  writeProperty(userId, kRightsProperty, 0, 0x33, value);
}

uint32_t Bindery::advertise(uint16_t type, std::string_view name, const ipx::Address& address) {
  Transaction t(store_);
  auto existing = find(type, name);
  // An object advertised again keeps its id and only has its address replaced. Lookup, creation
  // and property share the transaction, so the commit covers the object together with its address.
  uint32_t id = existing ? existing->id : create(type, name, 0x01, 0x40);
  auto bytes = address.bytes();
  writeProperty(id, "NET_ADDRESS", kPropertyDynamic, 0x40, bytes);
  t.commit();
  return id;
}

}  // namespace lx::server
