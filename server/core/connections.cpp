/*
 * Keeps the table of attached stations in memory and copies each change of attachment or login to
 * the stations table. Stations are found by address and get the lowest free number; logins,
 * waiting messages and user lookups then work on that entry. The map is the authority and the
 * table rows are only written here, not read back. Pointers handed out stay valid until their
 * entry is detached, which an attach to a full table can also cause.
 */
#include "server/core/connections.h"

namespace lx::server {

void Connections::createSchema(Store& store) {
  store.exec(
      "CREATE TABLE IF NOT EXISTS stations("
      " connection INTEGER PRIMARY KEY, address TEXT NOT NULL, user_id INTEGER,"
      " user_name TEXT, since INTEGER NOT NULL);");
}

Connections::Connections(Store& store) : store_(store) {
  // Rows left from an earlier run describe connections that no longer exist. The stations table
  // must have been created before this runs.
  store_.exec("DELETE FROM stations");
}

Connection* Connections::attach(const ipx::Address& station, Clock::time_point now) {
  if (Connection* c = find(station)) {
    // The match is on the station, so the socket is refreshed in case the shell now uses another.
    c->station.socket = station.socket;
    c->lastSeen = now;
    return c;
  }
  uint16_t number = 0;
  for (uint16_t n = 1; n <= kMaxConnections && number == 0; ++n)
    if (!table_.contains(n)) number = n;
  if (number == 0) {
    Connection* old = evictable(now);
    if (!old) return nullptr;
    // The number is copied out first because detach erases the entry that old points to.
    number = old->number;
    detach(number);
  }
  Connection& c = table_[number];
  c.number = number;
  c.station = station;
  c.lastSeen = now;
  mirror(c);
  return &c;
}

Connection* Connections::evictable(Clock::time_point now) {
  Connection* idle = nullptr;
  for (auto& [n, c] : table_)
    if (!c.login && (!idle || c.lastSeen < idle->lastSeen)) idle = &c;
  if (idle) return idle;
  // Reached only when every entry has a login, since one without would have been returned above.
  for (auto& [n, c] : table_)
    if (now - c.lastSeen > std::chrono::hours(1) && (!idle || c.lastSeen < idle->lastSeen))
      idle = &c;
  return idle;
}

Connection* Connections::find(const ipx::Address& station) {
  for (auto& [n, c] : table_)
    if (c.station.sameStation(station)) return &c;
  return nullptr;
}

Connection* Connections::byNumber(uint16_t number) {
  auto it = table_.find(number);
  return it == table_.end() ? nullptr : &it->second;
}

void Connections::detach(uint16_t number) {
  table_.erase(number);
  Statement s = store_.prepare("DELETE FROM stations WHERE connection = ?1");
  s.bind(1, int64_t{number});
  s.run();
}

const Login* Connections::loginOf(const ipx::Address& station) {
  Connection* c = find(station);
  // Points into the table entry, so it must not be kept across a logout, a new login or a detach.
  return c && c->login ? &*c->login : nullptr;
}

void Connections::setLogin(Connection& c, Login login) {
  login.connection = c.number;
  c.login = std::move(login);
  // Closes the login exchange, so its challenge does not stay open after the login.
  c.challengeOpen = false;
  mirror(c);
}

void Connections::clearLogin(Connection& c) {
  c.login.reset();
  // A message still waiting was meant for the user who is leaving, not for the next one at this
  // station.
  c.message.clear();
  mirror(c);
}

uint8_t Connections::deliver(uint16_t number, std::string_view text, bool fromUser) {
  Connection* c = byNumber(number);
  if (!c || !c->login) return kMessageNoConnection;
  // Only messages from stations respect the broadcast mode; those from the server get through in
  // modes 1 and 2 too.
  if (fromUser && (c->broadcastMode == 1 || c->broadcastMode == 2)) return kMessageBlocked;
  // There is one buffer per connection, and a waiting message is kept rather than overwritten.
  if (!c->message.empty()) return kMessageBufferFull;
  c->message = std::string(text.substr(0, kMessageMax));
  return kMessageOk;
}

size_t Connections::deliverToUser(uint32_t userId, std::string_view text) {
  size_t delivered = 0;
  for (uint16_t n : connectionsOfUser(userId)) delivered += deliver(n, text, false) == kMessageOk;
  return delivered;
}

std::vector<uint16_t> Connections::connectionsOfUser(uint32_t userId) const {
  std::vector<uint16_t> numbers;
  for (const auto& [n, c] : table_)
    if (c.login && c.login->userId == userId) numbers.push_back(n);
  return numbers;
}

std::vector<const Connection*> Connections::list() const {
  std::vector<const Connection*> all;
  for (const auto& [n, c] : table_) all.push_back(&c);
  return all;
}

void Connections::mirror(const Connection& c) {
  // Replaces the whole row, so since restarts at each attach, login and logout.
  Statement s = store_.prepare(
      "INSERT OR REPLACE INTO stations(connection, address, user_id, user_name, since) "
      "VALUES(?1, ?2, ?3, ?4, strftime('%s','now'))");
  s.bind(1, int64_t{c.number}).bind(2, ipx::toString(c.station));
  if (c.login) {
    s.bind(3, int64_t{c.login->userId}).bind(4, c.login->userName);
  } else {
    s.bindNull(3).bindNull(4);
  }
  s.run();
}

}  // namespace lx::server
