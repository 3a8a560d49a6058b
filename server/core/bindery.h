// The bindery: objects (id, type, name, flag, security) with properties of 128-byte
// segments, kept in the store. Object types are held as their wire values (0x0511 for the
// bytes 05 11). Names are upper case, at most 47 characters, without blanks or /\:;,*?.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ipx/address.h"
#include "server/store/store.h"

namespace lx::server {

enum ObjectType : uint16_t {
  kTypeWild = 0xFFFF,
  kTypeUser = 0x0001,
  kTypeGroup = 0x0002,
  kTypePrintQueue = 0x0003,
  kTypeFileServer = 0x0004,
  kTypeFaxApi = 0x0511,
};

inline constexpr size_t kObjectNameMax = 47;
inline constexpr size_t kPropertyNameMax = 15;
inline constexpr size_t kSegmentSize = 128;
inline constexpr uint32_t kSupervisorId = 0x00000001;
inline constexpr std::string_view kEveryoneGroup = "EVERYONE";

// Property flags.
inline constexpr uint8_t kPropertyDynamic = 0x01;
inline constexpr uint8_t kPropertySet = 0x02;

// The property that holds a user's rights word (bit value 2 manual distribution,
// 4 console operator), one segment, the word big-endian.
inline constexpr std::string_view kRightsProperty = "LX_RIGHTS";

struct BinderyObject {
  uint32_t id = 0;
  uint16_t type = 0;
  std::string name;
  uint8_t flag = 0;      // 00h static, 01h dynamic
  uint8_t security = 0;  // read access low nibble, write access high nibble
};

struct Property {
  uint8_t flags = 0;
  uint8_t security = 0;
  std::vector<uint8_t> value;  // all segments, a multiple of 128 bytes
};

// True for a valid object name (after upper-casing by the caller).
bool validObjectName(std::string_view name);
// Matches a bindery name against a pattern with '*' and '?'.
bool nameMatches(std::string_view pattern, std::string_view name);

class Bindery {
 public:
  explicit Bindery(Store& store);
  static void createSchema(Store& store);

  std::optional<BinderyObject> find(uint16_t type, std::string_view name);
  std::optional<BinderyObject> byId(uint32_t id);
  // The first object with an id above `lastId` whose type matches `type` (FFFFh = any)
  // and whose name matches `pattern`.
  std::optional<BinderyObject> scan(uint32_t lastId, uint16_t type, std::string_view pattern);
  std::vector<BinderyObject> all(uint16_t type);
  // The groups that list `member` in GROUP_MEMBERS, and EVERYONE, which holds every user;
  // one statement.
  std::vector<uint32_t> groupsOf(uint32_t member);

  // Creates an object; the caller holds a transaction. Throws StoreError for a bad or
  // duplicate name.
  uint32_t create(uint16_t type, std::string_view name, uint8_t flag = 0, uint8_t security = 0x31);
  void remove(uint32_t id);

  std::optional<Property> readProperty(uint32_t id, std::string_view name);
  // Writes (replaces) a property; the caller holds a transaction.
  void writeProperty(uint32_t id, std::string_view name, uint8_t flags, uint8_t security,
                     std::span<const uint8_t> value);

  uint16_t rights(uint32_t userId);
  void setRights(uint32_t userId, uint16_t rights);

  // Creates or refreshes a dynamic object whose NET_ADDRESS is `address` (a service that
  // the server advertises, such as the fax API object). Runs its own transaction.
  uint32_t advertise(uint16_t type, std::string_view name, const ipx::Address& address);

 private:
  std::optional<BinderyObject> one(Statement& statement);
  uint32_t nextId(uint16_t type);

  Store& store_;
  Statement byName_, byId_, scan_, readProperty_, groups_;
};

}  // namespace lx::server
