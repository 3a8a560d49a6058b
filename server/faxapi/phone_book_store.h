// Phone books in the store: the personal book of each user (its id is the user id) and
// the shared books. Entries are ordered by name; the server word at offset 0 of an entry
// is its id inside the book, by which update and delete find it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frontend/api/records.h"
#include "server/store/store.h"

namespace lx::faxapi {

class PhoneBookStore {
 public:
  explicit PhoneBookStore(server::Store& store) : store_(store) {}

  uint16_t count(uint32_t book);
  std::optional<api::PhoneBookEntry> at(uint32_t book, uint16_t index);
  // Adds the entry under a new id; returns its index, or nullopt when the book is full.
  std::optional<uint16_t> add(uint32_t book, api::PhoneBookEntry entry);
  // Replaces the entry with the record's id; returns its index, nullopt when unknown.
  std::optional<uint16_t> update(uint32_t book, const api::PhoneBookEntry& entry);
  // The first entry whose name equals the record's name (case-insensitive).
  std::optional<api::PhoneBookEntry> findByName(uint32_t book, const std::string& name);
  // Removes the entry with the record's id, or else the first with its name.
  std::optional<api::PhoneBookEntry> remove(uint32_t book, const api::PhoneBookEntry& key);

  // Shared books.
  uint32_t createSharedBook(const std::string& name);
  bool isSharedBook(uint32_t book);
  std::optional<std::string> sharedBookName(uint32_t book);
  // The shared book with the smallest id above `after` (0xFFFFFFFF: the first one).
  std::optional<std::pair<uint32_t, std::string>> nextSharedBook(uint32_t after);

 private:
  std::optional<uint16_t> indexOf(uint32_t book, uint16_t id);
  server::Store& store_;
};

inline constexpr uint32_t kFirstSharedBook = 0x50000001;

}  // namespace lx::faxapi
