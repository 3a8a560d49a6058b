/*
 * Gives the server C++ ownership over one SQLite connection. A Store owns the handle, its
 * Statements own their compiled SQL, and a Transaction brackets changes made through either. A
 * statement is bound, stepped, read column by column and then reset. A failed open, prepare, bind
 * or step becomes a StoreError, while the destructors swallow failures. Statements must be gone
 * before the connection is closed for good.
 */
#include "server/store/store.h"

#include <utility>

namespace lx::server {

namespace {

// Reads the connection's latest error, so it has to run right after the failing call, before
// another call on `db` replaces the text.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

std::unique_ptr<Store> Store::open(const std::filesystem::path& file, bool create) {
  sqlite3* db = nullptr;
  // NOMUTEX drops SQLite's own lock on the connection, so two threads must not use one Store at
  // the same time.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::string error = "open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "no memory");
    // A failed open usually still yields a handle. Its message is copied first, then the handle is
    // closed; closing null is harmless.
    sqlite3_close(db);
    throw StoreError(error);
  }
  std::unique_ptr<Store> store(new Store(db));
  sqlite3_busy_timeout(db, 5000);
  store->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
  return store;
}

Store::~Store() {
  // Finalises the kept statements first; otherwise the connection would linger until the last of
  // them went.
  cached_.clear();
  sqlite3_close_v2(db_);
}

void Store::exec(std::string_view sql) {
  // sqlite3_exec needs a terminating zero, which a string_view does not promise.
  std::string text(sql);
  char* error = nullptr;
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "exec failed";
    sqlite3_free(error);
    throw StoreError(message);
  }
}

Statement Store::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK)
    fail(db_, "prepare");
  return Statement(db_, stmt);
}

Statement& Store::cached(const std::string& sql) {
  auto it = cached_.find(sql);
  if (it == cached_.end())
    it = cached_.emplace(sql, std::make_unique<Statement>(prepare(sql))).first;
  // Also clears old bindings, so a parameter the caller leaves out is NULL, not the previous
  // value.
  it->second->reset();
  return *it->second;
}

int64_t Store::lastInsertRowId() const {
  return sqlite3_last_insert_rowid(db_);
}
int Store::changes() const {
  return sqlite3_changes(db_);
}

Transaction::Transaction(Store& store) : store_(store) {
  // Throwing here means the destructor never runs, so the outer transaction is not rolled back.
  if (store.inTransaction()) throw StoreError("nested transaction");
  store_.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  if (done_) return;
  try {
    store_.exec("ROLLBACK");
  } catch (const StoreError&) {
  }
}

void Transaction::commit() {
  store_.exec("COMMIT");
  // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
  done_ = true;
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    db_ = other.db_;
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int index, int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK)
    fail(db_, "bind");
  return *this;
}

Statement& Statement::bindBlob(int index, std::span<const uint8_t> bytes) {
  // A null pointer would bind NULL, so an empty span borrows this address to be stored as a blob
  // of length zero.
  static const uint8_t kEmpty = 0;
  const void* data = bytes.empty() ? &kEmpty : bytes.data();
  if (sqlite3_bind_blob(stmt_, index, data, static_cast<int>(bytes.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK)
    fail(db_, "bind");
  return *this;
}

Statement& Statement::bindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The message is copied before the reset, which ends the failed execution.
  std::string error = sqlite3_errmsg(db_);
  sqlite3_reset(stmt_);
  throw StoreError("step: " + error);
}

void Statement::run() {
  while (step()) {
  }
  reset();
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int64_t Statement::columnInt(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

std::string Statement::columnText(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  int n = sqlite3_column_bytes(stmt_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n)) : "";
}

std::vector<uint8_t> Statement::columnBlob(int column) const {
  const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
  int n = sqlite3_column_bytes(stmt_, column);
  // NULL and an empty blob both give an empty vector; columnIsNull tells them apart.
  return data ? std::vector<uint8_t>(data, data + n) : std::vector<uint8_t>{};
}

bool Statement::columnIsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

}  // namespace lx::server
