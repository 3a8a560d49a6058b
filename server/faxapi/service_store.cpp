/*
 * Reads and writes the fax service's small tables, preparing its SQL afresh in each call. The only
 * state is the store reference, so results come straight from the tables and nothing is cached.
 * Writers open and commit a transaction of their own, except release(), which leaves that to its
 * caller. Lookups open none and report a missing row as nullopt, false, a zero count or an empty
 * list.
 */
#include "server/faxapi/service_store.h"

#include <ctime>
#include <optional>

namespace lx::faxapi {

// The key column is taken from the record itself, so key and blob agree. Storing a second rule for
// the same CSID overwrites the first and also replaces the user noted as having stored it.
void ServiceStore::storeRule(const api::DistributionRecord& record, uint32_t storedBy) {
  server::Transaction tx(store_);
  auto st = store_.prepare(
      "INSERT INTO fax_rules (csid, record, stored_by) VALUES (?1, ?2, ?3) "
      "ON CONFLICT (csid) DO UPDATE SET record = excluded.record, stored_by = excluded.stored_by");
  st.bind(1, record.csid()).bindBlob(2, record.bytes).bind(3, storedBy);
  st.run();
  tx.commit();
}

std::optional<api::DistributionRecord> ServiceStore::rule(const std::string& csid) {
  auto st = store_.prepare("SELECT record FROM fax_rules WHERE csid = ?1");
  st.bind(1, csid);
  if (!st.step()) return std::nullopt;
  std::vector<uint8_t> bytes = st.columnBlob(0);
  api::DistributionRecord record;
  record.copyFrom(bytes.data(), bytes.size());
  return record;
}

void ServiceStore::addFilter(uint16_t number, const std::string& name) {
  server::Transaction tx(store_);
  auto st = store_.prepare("INSERT OR REPLACE INTO fax_filters (number, name) VALUES (?1, ?2)");
  st.bind(1, number).bind(2, name);
  st.run();
  tx.commit();
}

// The offset counts rows, not filter numbers: with filters 0, 1 and 5, from = 2 starts at filter
// 5. An offset past the last row gives an empty list.
std::vector<PrinterFilter> ServiceStore::filters(uint32_t from, size_t count) {
  auto st =
      store_.prepare("SELECT number, name FROM fax_filters ORDER BY number LIMIT ?1 OFFSET ?2");
  st.bind(1, static_cast<int64_t>(count)).bind(2, from);
  std::vector<PrinterFilter> result;
  while (st.step()) result.push_back({static_cast<uint16_t>(st.columnInt(0)), st.columnText(1)});
  return result;
}

bool ServiceStore::hasFilter(uint16_t number) {
  auto st = store_.prepare("SELECT 1 FROM fax_filters WHERE number = ?1");
  st.bind(1, number);
  return st.step();
}

void ServiceStore::addPrintRequest(uint32_t user, uint16_t kind, uint32_t number, uint16_t filter) {
  server::Transaction tx(store_);
  auto st = store_.prepare(
      "INSERT INTO fax_print_requests (user, kind, number, filter, requested) "
      "VALUES (?1, ?2, ?3, ?4, ?5)");
  st.bind(1, user).bind(2, kind).bind(3, number).bind(4, filter);
  st.bind(5, static_cast<int64_t>(std::time(nullptr)));
  st.run();
  tx.commit();
}

int64_t ServiceStore::printRequests() {
  auto st = store_.prepare("SELECT COUNT(*) FROM fax_print_requests");
  // COUNT(*) yields one row even for an empty table, so the result of step() needs no check.
  st.step();
  return st.columnInt(0);
}

// Returns the value before the increment: a stored 7 is handed out and 8 stays behind. Reading and
// updating share one transaction so that the number and its increment belong together. The
// next_job_file row must already exist, since UPDATE does not create it.
uint32_t ServiceStore::nextJobFileNumber() {
  server::Transaction tx(store_);
  auto get = store_.prepare("SELECT value FROM fax_meta WHERE key = 'next_job_file'");
  get.step();
  uint32_t number = static_cast<uint32_t>(get.columnInt(0));
  store_.prepare("UPDATE fax_meta SET value = value + 1 WHERE key = 'next_job_file'").run();
  tx.commit();
  return number;
}

void ServiceStore::reserve(const std::string& name, uint32_t owner) {
  server::Transaction tx(store_);
  auto st = store_.prepare(
      "INSERT OR REPLACE INTO fax_reservations (name, owner, reserved) VALUES (?1, ?2, ?3)");
  st.bind(1, name).bind(2, owner).bind(3, static_cast<int64_t>(std::time(nullptr)));
  st.run();
  tx.commit();
}

std::vector<Reservation> ServiceStore::reservations() {
  auto st = store_.prepare("SELECT name, owner, reserved FROM fax_reservations ORDER BY name");
  std::vector<Reservation> result;
  while (st.step())
    result.push_back({st.columnText(0), static_cast<uint32_t>(st.columnInt(1)), st.columnInt(2)});
  return result;
}

uint32_t ServiceStore::reservationsOf(uint32_t owner) {
  auto st = store_.prepare("SELECT COUNT(*) FROM fax_reservations WHERE owner = ?1");
  st.bind(1, owner);
  st.step();
  return static_cast<uint32_t>(st.columnInt(0));
}

// Releasing a name that has no reservation deletes nothing and is no error.
void ServiceStore::release(const std::string& name) {
  auto st = store_.prepare("DELETE FROM fax_reservations WHERE name = ?1");
  st.bind(1, name);
  st.run();
}

}  // namespace lx::faxapi
