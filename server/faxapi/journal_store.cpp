/*
 * Keeps journal rows in the fax_journal table, each with its entry record and a ready list line.
 * Writers run in a transaction that also moves the change stamp on. Readers depend on that stamp:
 * clients compare it to notice changes, and numbers() drops its cached totals when it differs. A
 * new method that alters rows must therefore call bumpStamp before its commit, or totals and
 * clients go stale.
 */
#include "server/faxapi/journal_store.h"

#include <optional>
#include <string>

#include "server/faxapi/journal_lines.h"

namespace lx::faxapi {
namespace {

template <size_t N>
void readBlob(server::Statement& st, int column, api::ByteRecord<N>& record) {
  std::vector<uint8_t> bytes = st.columnBlob(column);
  record.clear();
  record.copyFrom(bytes.data(), bytes.size());
}

// Builds the SQL condition for the visible owners. Two owners from parameter 7 on give "owner IN
// (?7,?8)"; all users give "1", which is true for each row, and an empty owner list gives "0",
// which matches none. The values themselves are bound by the caller, in the same order.
std::string ownerClause(const Visibility& who, int firstParam) {
  if (who.allUsers) return "1";
  if (who.owners.empty()) return "0";
  std::string clause = "owner IN (";
  for (size_t i = 0; i < who.owners.size(); ++i) {
    if (i) clause += ",";
    clause += "?" + std::to_string(firstParam + static_cast<int>(i));
  }
  return clause + ")";
}

}  // namespace

// The same rule as ownerClause, for a row already read; the two must stay in step.
bool visibleTo(const JournalRow& row, const Visibility& who) {
  if (who.allUsers) return true;
  for (uint32_t owner : who.owners)
    if (owner == row.owner) return true;
  return false;
}

void JournalStore::bumpStamp() {
  store_.prepare("UPDATE fax_meta SET value = value + 1 WHERE key = 'journal_stamp'").run();
}

uint32_t JournalStore::stamp() {
  auto& st = store_.cached("SELECT value FROM fax_meta WHERE key = 'journal_stamp'");
  uint32_t value = st.step() ? static_cast<uint32_t>(st.columnInt(0)) : 0;
  st.reset();
  return value;
}

uint32_t JournalStore::count(uint16_t kind) {
  auto st = store_.prepare("SELECT COUNT(*) FROM fax_journal WHERE kind = ?1 AND deleted = 0");
  st.bind(1, kind);
  st.step();
  return static_cast<uint32_t>(st.columnInt(0));
}

uint32_t JournalStore::add(JournalRow row) {
  // Joins a transaction the caller holds (the intake of a job file).
  std::optional<server::Transaction> tx;
  // A transaction is opened only when the caller holds none. Otherwise the row becomes permanent
  // with the caller's commit.
  if (!store_.inTransaction()) tx.emplace(store_);
  // One above the highest number of this kind. Deleted rows still count, as they stay in the
  // table, and gaps are not filled: 1, 2 and 5 lead to 6.
  auto next =
      store_.prepare("SELECT COALESCE(MAX(number), 0) + 1 FROM fax_journal WHERE kind = ?1");
  next.bind(1, row.kind);
  next.step();
  uint32_t number = static_cast<uint32_t>(next.columnInt(0));
  if (number > kMaxEntryNumber) return 0;
  row.number = number;
  // The record repeats number, kind and owner from the row, so they are set before the record is
  // written as a blob.
  row.entry.setEntryNumber(number);
  row.entry.setKind(static_cast<uint8_t>(row.kind));
  row.entry.setOwner(row.owner);
  row.line = composeListLine(row);
  auto insert = store_.prepare(
      "INSERT INTO fax_journal (kind, number, owner, faulty, final, deleted, created, entry, "
      "line) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  insert.bind(1, row.kind).bind(2, number).bind(3, row.owner).bind(4, row.faulty);
  insert.bind(5, row.final).bind(6, row.deleted).bind(7, row.created);
  insert.bindBlob(8, row.entry.bytes).bindBlob(9, row.line.bytes);
  insert.run();
  bumpStamp();
  if (tx) tx->commit();
  return number;
}

// Finds deleted rows too; callers that care must test the flag. The cached statement is reset on
// both ways out so that it can be used again.
std::optional<JournalRow> JournalStore::find(uint16_t kind, uint32_t number) {
  auto& st = store_.cached(
      "SELECT owner, faulty, final, deleted, created, entry, line FROM fax_journal "
      "WHERE kind = ?1 AND number = ?2");
  st.bind(1, kind).bind(2, number);
  if (!st.step()) {
    st.reset();
    return std::nullopt;
  }
  JournalRow row;
  row.kind = kind;
  row.number = number;
  row.owner = static_cast<uint32_t>(st.columnInt(0));
  row.faulty = st.columnInt(1) != 0;
  row.final = st.columnInt(2) != 0;
  row.deleted = st.columnInt(3) != 0;
  row.created = st.columnInt(4);
  readBlob(st, 5, row.entry);
  readBlob(st, 6, row.line);
  st.reset();
  return row;
}

void JournalStore::update(const JournalRow& row) {
  server::Transaction tx(store_);
  // The caller's row is const, so owner and list line are brought up to date in a copy. The
  // number, kind and creation time of a stored row do not change here.
  JournalRow stored = row;
  stored.entry.setOwner(row.owner);
  stored.line = composeListLine(row);
  auto st = store_.prepare(
      "UPDATE fax_journal SET owner = ?3, faulty = ?4, final = ?5, deleted = ?6, entry = ?7, "
      "line = ?8 WHERE kind = ?1 AND number = ?2");
  st.bind(1, row.kind).bind(2, row.number).bind(3, row.owner).bind(4, row.faulty);
  st.bind(5, row.final).bind(6, row.deleted);
  st.bindBlob(7, stored.entry.bytes).bindBlob(8, stored.line.bytes);
  st.run();
  bumpStamp();
  tx.commit();
}

NumberPage JournalStore::numbers(uint16_t kind, uint16_t filter, const Visibility& who,
                                 uint32_t cursor) {
  // ?1 kind, ?2 faulty wanted, ?3 correct wanted, ?4 final only, ?5 deleted too, ?6.. owners
  std::string where =
      " FROM fax_journal WHERE kind = ?1 AND ((faulty = 1 AND ?2) OR (faulty = 0 AND ?3))"
      " AND (final = 1 OR NOT ?4) AND (deleted = 0 OR ?5) AND " +
      ownerClause(who, 7);
  // The count and the list share the condition and these bindings. Owners start at ?7 because ?6
  // is the cursor, which only the list query uses.
  auto bindFilter = [&](server::Statement& st) {
    st.bind(1, kind);
    st.bind(2, (filter & api::kFilterFaulty) != 0);
    st.bind(3, (filter & api::kFilterCorrect) != 0);
    st.bind(4, (filter & api::kFilterFinalOnly) != 0);
    st.bind(5, (filter & api::kFilterDeleted) != 0);
    if (!who.allUsers)
      for (size_t i = 0; i < who.owners.size(); ++i)
        st.bind(7 + static_cast<int>(i), who.owners[i]);
  };
  NumberPage page;
  uint32_t now = stamp();
  // Any journal change makes all cached totals invalid. A full cache is emptied as a whole, which
  // costs only a recount.
  if (now != countsStamp_ || counts_.size() >= kMaxCachedCounts) {
    counts_.clear();
    countsStamp_ = now;
  }
  // Filter and owners are part of the key, so callers with different views never share a total.
  CountQuery query{kind, filter, who.allUsers, who.owners};
  auto counted = counts_.find(query);
  if (counted == counts_.end()) {
    auto& count = store_.cached("SELECT COUNT(*)" + where);
    bindFilter(count);
    count.step();
    counted = counts_.emplace(query, static_cast<uint32_t>(count.columnInt(0))).first;
    count.reset();
  }
  page.total = counted->second;
  // With owners named, the owner index gives each owner's numbers in order and a sort
  // merges them ("+number" keeps the planner from walking the whole journal in number
  // order instead); for all users the journal's own order serves.
  auto& list = store_.cached("SELECT number" + where + " AND number > ?6 ORDER BY " +
                             (who.allUsers ? "number" : "+number") + " LIMIT " +
                             std::to_string(kNumbersPerReply));
  bindFilter(list);
  list.bind(6, cursor);
  // Starting from the cursor lets an empty page return it unchanged. With cursor 0 and numbers 3
  // and 7 the page ends with next 7, and the following call asks for numbers above 7.
  page.next = cursor;
  while (list.step()) {
    page.next = static_cast<uint32_t>(list.columnInt(0));
    page.numbers.push_back(static_cast<uint16_t>(page.next));
  }
  list.reset();
  return page;
}

}  // namespace lx::faxapi
