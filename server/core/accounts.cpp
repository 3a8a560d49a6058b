/*
 * Keeps user accounts as bindery objects of the user type, with the login verifier in a table of
 * its own keyed by the object id. Names pass through canonicalName before any lookup, so callers
 * may use either case. The changing methods open a transaction, check, write through the bindery
 * and storeVerifier, and commit last; an early return or a StoreError leaves before the commit.
 * Stores that still have the older passwords table are handled as well: setting a password clears
 * the user's row there.
 */
#include "server/core/accounts.h"

#include <stdexcept>

namespace lx::server {

void Accounts::createSchema(Store& store) {
  store.exec(
      "CREATE TABLE IF NOT EXISTS login_verifiers("
      " user_id INTEGER PRIMARY KEY REFERENCES bindery_objects(id) ON DELETE CASCADE,"
      " salt BLOB NOT NULL, ops_limit INTEGER NOT NULL, mem_limit INTEGER NOT NULL,"
      " verify_key BLOB NOT NULL);"
      "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);");
}

namespace {

// Stores of the first login scheme kept the login key itself in the table `passwords`.
bool hasOldPasswordTable(Store& store) {
  Statement s =
      store.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'passwords'");
  return s.step();
}

}  // namespace

Accounts::Accounts(Store& store, Bindery& bindery) : store_(store), bindery_(bindery) {}

std::string Accounts::canonicalName(std::string_view name) {
  std::string upper(name);
  // Only ASCII letters are changed, whatever the locale. This must come before validObjectName,
  // which refuses lower case: "demo" passes as "DEMO", while a name with a blank gives "".
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return validObjectName(upper) ? upper : "";
}

std::optional<BinderyObject> Accounts::user(std::string_view name) {
  std::string canonical = canonicalName(name);
  // An invalid name looks the same as an unknown one, so callers report "no such user" for both.
  if (canonical.empty()) return std::nullopt;
  return bindery_.find(kTypeUser, canonical);
}

// Opens no transaction of its own; addUser and setPassword call it inside theirs.
void Accounts::storeVerifier(uint32_t userId, std::string_view password, netware::KdfCost cost) {
  Verifier v;
  v.cost = cost;
  // A fresh salt each time, so setting the same password again still gives a different key.
  netware::randomBytes(v.salt);
  auto keys = netware::deriveLoginKeys(password, v.salt, cost);
  if (!keys) throw StoreError("password hashing failed");
  // Only the public half is stored; the secret half is wiped as soon as the pair exists.
  netware::wipe(keys->secret);
  v.key = keys->verify;
  // user_id is the primary key, so the replace serves both a first password and a change, leaving
  // one row per user.
  Statement s = store_.prepare(
      "INSERT OR REPLACE INTO login_verifiers(user_id, salt, ops_limit, mem_limit, verify_key) "
      "VALUES(?1, ?2, ?3, ?4, ?5)");
  s.bind(1, int64_t{userId}).bindBlob(2, v.salt).bind(3, int64_t{cost.opsLimit});
  s.bind(4, int64_t{cost.memLimit}).bindBlob(5, v.key);
  s.run();
  // The old login key must not outlive the change. Newer stores lack the table, and preparing the
  // DELETE would fail there.
  if (hasOldPasswordTable(store_)) {
    Statement old = store_.prepare("DELETE FROM passwords WHERE user_id = ?1");
    old.bind(1, int64_t{userId});
    old.run();
  }
}

bool Accounts::addUser(std::string_view name, std::string_view password, uint16_t rights,
                       std::string& error, netware::KdfCost cost) {
  std::string canonical = canonicalName(name);
  if (canonical.empty()) {
    error = "invalid user name";
    return false;
  }
  Transaction t(store_);
  // Checked here to return an error text; create would throw for a duplicate.
  if (bindery_.find(kTypeUser, canonical)) {
    error = "user " + canonical + " exists";
    return false;
  }
  uint32_t id = bindery_.create(kTypeUser, canonical, 0x00, 0x31);
  bindery_.setRights(id, rights);
  storeVerifier(id, password, cost);
  t.commit();
  return true;
}

bool Accounts::setPassword(std::string_view name, std::string_view password, std::string& error,
                           netware::KdfCost cost) {
  Transaction t(store_);
  auto u = user(name);
  if (!u) {
    error = "no such user";
    return false;
  }
  storeVerifier(u->id, password, cost);
  t.commit();
  return true;
}

bool Accounts::setRights(std::string_view name, uint16_t rights, std::string& error) {
  Transaction t(store_);
  auto u = user(name);
  if (!u) {
    error = "no such user";
    return false;
  }
  bindery_.setRights(u->id, rights);
  t.commit();
  return true;
}

bool Accounts::removeUser(std::string_view name, std::string& error) {
  Transaction t(store_);
  auto u = user(name);
  if (!u) {
    error = "no such user";
    return false;
  }
  // The id decides, not the name that was typed.
  if (u->id == kSupervisorId) {
    error = "the supervisor cannot be removed";
    return false;
  }
  // The verifier and properties go through ON DELETE CASCADE, which SQLite applies only while
  // foreign keys are enabled on the connection.
  bindery_.remove(u->id);
  t.commit();
  return true;
}

std::optional<Verifier> Accounts::verifier(uint32_t userId) {
  Statement s = store_.prepare(
      "SELECT salt, ops_limit, mem_limit, verify_key FROM login_verifiers WHERE user_id = ?1");
  s.bind(1, int64_t{userId});
  if (!s.step()) return std::nullopt;
  auto salt = s.columnBlob(0);
  auto key = s.columnBlob(3);
  // The copies below fill fixed-size arrays, so a blob of another length must be refused first;
  // the user then counts as having no verifier.
  if (salt.size() != netware::kSaltSize || key.size() != netware::kVerifyKeySize)
    return std::nullopt;
  Verifier v;
  std::copy(salt.begin(), salt.end(), v.salt.begin());
  std::copy(key.begin(), key.end(), v.key.begin());
  v.cost = {static_cast<uint32_t>(s.columnInt(1)), static_cast<uint32_t>(s.columnInt(2))};
  return v;
}

std::vector<std::string> Accounts::usersWithOldPasswords() {
  std::vector<std::string> names;
  // The query below names the old table and could not be prepared without it.
  if (!hasOldPasswordTable(store_)) return names;
  // A user who has a verifier is left out even if an old row remains, and the join drops rows
  // whose object is gone.
  Statement s = store_.prepare(
      "SELECT o.name FROM passwords p JOIN bindery_objects o ON o.id = p.user_id"
      " WHERE p.user_id NOT IN (SELECT user_id FROM login_verifiers) ORDER BY o.name");
  while (s.step()) names.push_back(s.columnText(0));
  return names;
}

std::optional<std::string> readSetting(Store& store, std::string_view key) {
  Statement s = store.prepare("SELECT value FROM settings WHERE key = ?1");
  s.bind(1, key);
  // A missing key gives nullopt, which differs from a key stored with an empty value.
  if (!s.step()) return std::nullopt;
  return s.columnText(0);
}

void writeSetting(Store& store, std::string_view key, std::string_view value) {
  Statement s = store.prepare("INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)");
  s.bind(1, key).bind(2, value);
  s.run();
}

}  // namespace lx::server
