// The server's SQLite store: one database file in the data directory, opened in WAL
// mode with full synchronisation, so that a committed change survives a kill. Every
// change runs inside a Transaction; statements are prepared once and reset after use.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lx::server {

// Any failure of the database (open, prepare, step) raises this.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Statement;

class Store {
 public:
  // Opens (creating when `create`) the database file. Throws StoreError.
  static std::unique_ptr<Store> open(const std::filesystem::path& file, bool create);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Runs one or more statements without parameters (schema creation).
  void exec(std::string_view sql);
  // A prepared statement; reuse it for many calls.
  Statement prepare(std::string_view sql);
  // The store's own prepared statement for `sql`, prepared at the first call and kept,
  // reset and ready for binding. For statements of the request path; the caller is done
  // with it (reset, or run) before the same text is asked for again.
  Statement& cached(const std::string& sql);
  int64_t lastInsertRowId() const;
  int changes() const;
  sqlite3* handle() const { return db_; }
  bool inTransaction() const { return !sqlite3_get_autocommit(db_); }

 private:
  explicit Store(sqlite3* db) : db_(db) {}
  sqlite3* db_;
  std::map<std::string, std::unique_ptr<Statement>, std::less<>> cached_;
};

// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless commit() ran.
// Nested transactions are not supported: a second one on the same store throws.
class Transaction {
 public:
  explicit Transaction(Store& store);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Store& store_;
  bool done_ = false;
};

// A prepared statement. Parameters are numbered from 1, columns from 0.
class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  ~Statement();

  Statement& bind(int index, int64_t value);
  Statement& bind(int index, std::string_view text);
  Statement& bindBlob(int index, std::span<const uint8_t> bytes);
  Statement& bindNull(int index);

  // Steps once: true while a row is available. Throws StoreError on failure.
  bool step();
  // Steps to the end (a statement without result rows) and resets.
  void run();
  // Clears the bindings and rewinds for the next use.
  void reset();

  int64_t columnInt(int column) const;
  std::string columnText(int column) const;
  std::vector<uint8_t> columnBlob(int column) const;
  bool columnIsNull(int column) const;

 private:
  friend class Store;
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

}  // namespace lx::server
