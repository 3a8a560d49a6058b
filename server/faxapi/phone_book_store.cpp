/*
 * Stores phone book entries as whole records, with book, id and name repeated in columns for
 * searching and sorting. An entry has two handles: its id, which stays the same and is also held
 * in the record's server word, and its index, its place in name order, which moves as the book
 * changes. Adding and updating work by id and report the resulting index. at() and indexOf() must
 * use the same order, or that index would lead to a different entry.
 */
#include "server/faxapi/phone_book_store.h"

#include <span>
#include <vector>

namespace lx::faxapi {
namespace {

api::PhoneBookEntry entryFrom(const std::vector<uint8_t>& bytes) {
  api::PhoneBookEntry entry;
  entry.copyFrom(bytes.data(), bytes.size());
  return entry;
}

// Names sort and compare without regard to ASCII case.
constexpr const char* kOrder = " ORDER BY name COLLATE NOCASE, id";

}  // namespace

uint16_t PhoneBookStore::count(uint32_t book) {
  auto st = store_.prepare("SELECT COUNT(*) FROM fax_phone_entries WHERE book = ?1");
  st.bind(1, book);
  st.step();
  int64_t n = st.columnInt(0);
  // Capped because the reply is 16 bits wide; 65536 entries would otherwise read as 0.
  return static_cast<uint16_t>(n > 0xFFFF ? 0xFFFF : n);
}

std::optional<api::PhoneBookEntry> PhoneBookStore::at(uint32_t book, uint16_t index) {
  auto st = store_.prepare(std::string("SELECT record FROM fax_phone_entries WHERE book = ?1") +
                           kOrder + " LIMIT 1 OFFSET ?2");
  st.bind(1, book).bind(2, index);
  if (!st.step()) return std::nullopt;
  return entryFrom(st.columnBlob(0));
}

// Counts the entries that sort before this one, which is its zero-based index. With "alpha" (id
// 4), "Beta" (id 2) and "beta" (id 3), id 3 gets index 2: "alpha" sorts earlier, and "Beta" is
// equal apart from case but has the lower id. An unknown id would give 0, so callers make sure
// that the entry exists.
std::optional<uint16_t> PhoneBookStore::indexOf(uint32_t book, uint16_t id) {
  auto st = store_.prepare(
      "SELECT COUNT(*) FROM fax_phone_entries e, fax_phone_entries k WHERE e.book = ?1 AND "
      "k.book = ?1 AND k.id = ?2 AND (e.name < k.name COLLATE NOCASE OR "
      "(e.name = k.name COLLATE NOCASE AND e.id < k.id))");
  st.bind(1, book).bind(2, id);
  st.step();
  return static_cast<uint16_t>(st.columnInt(0));
}

std::optional<uint16_t> PhoneBookStore::add(uint32_t book, api::PhoneBookEntry entry) {
  server::Transaction tx(store_);
  auto next =
      store_.prepare("SELECT COALESCE(MAX(id), 0) + 1 FROM fax_phone_entries WHERE book = ?1");
  next.bind(1, book);
  next.step();
  int64_t id = next.columnInt(0);
  // Ids must fit the 16-bit server word. The limit is on the highest id, not on the number of
  // entries.
  if (id > 0xFFFF) return std::nullopt;
  // Set before the insert, so the stored record carries the id that update and remove look for.
  entry.setServerWord(static_cast<uint16_t>(id));
  auto insert = store_.prepare(
      "INSERT INTO fax_phone_entries (book, id, name, record) VALUES (?1, ?2, ?3, ?4)");
  insert.bind(1, book).bind(2, id).bind(3, entry.name()).bindBlob(4, entry.bytes);
  insert.run();
  auto index = indexOf(book, static_cast<uint16_t>(id));
  tx.commit();
  return index;
}

std::optional<uint16_t> PhoneBookStore::update(uint32_t book, const api::PhoneBookEntry& entry) {
  server::Transaction tx(store_);
  auto st = store_.prepare(
      "UPDATE fax_phone_entries SET name = ?3, record = ?4 WHERE book = ?1 AND id = ?2");
  st.bind(1, book).bind(2, entry.serverWord()).bind(3, entry.name());
  st.bindBlob(4, entry.bytes);
  st.run();
  // No row changed means that the book has no entry with this id.
  if (store_.changes() == 0) return std::nullopt;
  // Asked for after the update, since a new name can move the entry.
  auto index = indexOf(book, entry.serverWord());
  tx.commit();
  return index;
}

std::optional<api::PhoneBookEntry> PhoneBookStore::findByName(uint32_t book,
                                                              const std::string& name) {
  auto st = store_.prepare(
      std::string("SELECT record FROM fax_phone_entries WHERE book = ?1 AND name = ?2 COLLATE "
                  "NOCASE") +
      kOrder + " LIMIT 1");
  st.bind(1, book).bind(2, name);
  if (!st.step()) return std::nullopt;
  return entryFrom(st.columnBlob(0));
}

std::optional<api::PhoneBookEntry> PhoneBookStore::remove(uint32_t book,
                                                          const api::PhoneBookEntry& key) {
  server::Transaction tx(store_);
  std::optional<api::PhoneBookEntry> found;
  auto byId = store_.prepare("SELECT record FROM fax_phone_entries WHERE book = ?1 AND id = ?2");
  byId.bind(1, book).bind(2, key.serverWord());
  // Ids start at 1, so a server word of 0 means that the key has no id and only the name counts.
  // An id that is not in the book also falls back to the name.
  if (key.serverWord() != 0 && byId.step()) found = entryFrom(byId.columnBlob(0));
  if (!found) found = findByName(book, key.name());
  if (!found) return std::nullopt;
  auto del = store_.prepare("DELETE FROM fax_phone_entries WHERE book = ?1 AND id = ?2");
  // The id comes from the record found, as the key may have matched by name only.
  del.bind(1, book).bind(2, found->serverWord());
  del.run();
  tx.commit();
  return found;
}

uint32_t PhoneBookStore::createSharedBook(const std::string& name) {
  server::Transaction tx(store_);
  // With no books MAX(id) + 1 is NULL, so the first book gets kFirstSharedBook, 0x50000001, and
  // the next 0x50000002.
  auto next = store_.prepare("SELECT COALESCE(MAX(id) + 1, ?1) FROM fax_phone_books");
  next.bind(1, kFirstSharedBook);
  next.step();
  int64_t id = next.columnInt(0);
  auto insert = store_.prepare("INSERT INTO fax_phone_books (id, name) VALUES (?1, ?2)");
  insert.bind(1, id).bind(2, name);
  insert.run();
  tx.commit();
  return static_cast<uint32_t>(id);
}

bool PhoneBookStore::isSharedBook(uint32_t book) {
  return sharedBookName(book).has_value();
}

std::optional<std::string> PhoneBookStore::sharedBookName(uint32_t book) {
  auto st = store_.prepare("SELECT name FROM fax_phone_books WHERE id = ?1");
  st.bind(1, book);
  if (!st.step()) return std::nullopt;
  return st.columnText(0);
}

std::optional<std::pair<uint32_t, std::string>> PhoneBookStore::nextSharedBook(uint32_t after) {
  auto st =
      store_.prepare("SELECT id, name FROM fax_phone_books WHERE id > ?1 ORDER BY id LIMIT 1");
  // The start value becomes -1, below any book id; taken as the number 0xFFFFFFFF it would lie
  // above them and end the list at once.
  st.bind(1, after == api::kNoObject ? int64_t{-1} : int64_t{after});
  if (!st.step()) return std::nullopt;
  return std::make_pair(static_cast<uint32_t>(st.columnInt(0)), st.columnText(1));
}

}  // namespace lx::faxapi
