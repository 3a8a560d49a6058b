// The three journals (job list, send journal, receive journal) in the store. Entry
// numbers are 16-bit per kind (1..65534, 0xFFFF is the list gap); every change moves the
// journal change stamp on, in the same transaction.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "frontend/api/records.h"
#include "server/store/store.h"

namespace lx::faxapi {

inline constexpr uint32_t kMaxEntryNumber = 0xFFFE;
inline constexpr size_t kNumbersPerReply = 256;

struct JournalRow {
  uint16_t kind = 0;
  uint32_t number = 0;
  uint32_t owner = 0;
  bool faulty = false;
  bool final = true;
  bool deleted = false;
  int64_t created = 0;  // seconds since 1970
  api::JournalEntry entry;
  api::JournalListRecord line;
};

// Which owners' entries a caller sees.
struct Visibility {
  bool allUsers = false;
  std::vector<uint32_t> owners;  // the user and the groups the user belongs to
};

struct NumberPage {
  std::vector<uint16_t> numbers;
  uint32_t total = 0;  // entries matching the filter
  uint32_t next = 0;   // cursor for the next page
};

class JournalStore {
 public:
  explicit JournalStore(server::Store& store) : store_(store) {}

  // Adds an entry with the next free number and its composed list line; the entry
  // carries its own number, kind and owner. Returns the number, 0 when the journal is full.
  uint32_t add(JournalRow row);
  std::optional<JournalRow> find(uint16_t kind, uint32_t number);
  // Stores the changed fields of an existing row (owner, flags, entry, line).
  void update(const JournalRow& row);
  NumberPage numbers(uint16_t kind, uint16_t filter, const Visibility& who, uint32_t cursor);
  uint32_t stamp();
  // Entries of a kind that are not deleted.
  uint32_t count(uint16_t kind);

 private:
  void bumpStamp();
  // Counts of matching entries by query, valid while the journal stamp stays.
  struct CountQuery {
    uint16_t kind = 0;
    uint16_t filter = 0;
    bool allUsers = false;
    std::vector<uint32_t> owners;
    auto operator<=>(const CountQuery&) const = default;
  };
  static constexpr size_t kMaxCachedCounts = 1024;
  server::Store& store_;
  std::map<CountQuery, uint32_t> counts_;
  uint32_t countsStamp_ = 0;
};

bool visibleTo(const JournalRow& row, const Visibility& who);

}  // namespace lx::faxapi
