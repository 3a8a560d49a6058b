/*
 * Creates the tables, indexes and starting values that the journal, phone book and service stores
 * work on. It can run on a filled database: existing tables are left as they are, and the counters
 * in fax_meta keep their values.
 */
#include "server/faxapi/schema.h"

namespace lx::faxapi {

void createSchema(server::Store& store) {
  // A column added to one of these CREATE TABLE texts does not reach a database that already has
  // the table; that needs a statement of its own. The fax_journal_lists index holds all the
  // columns that the number queries filter on, in an order that gives each owner's numbers sorted.
  store.exec(R"sql(
CREATE TABLE IF NOT EXISTS fax_journal (
  kind INTEGER NOT NULL,
  number INTEGER NOT NULL,
  owner INTEGER NOT NULL,
  faulty INTEGER NOT NULL DEFAULT 0,
  final INTEGER NOT NULL DEFAULT 1,
  deleted INTEGER NOT NULL DEFAULT 0,
  created INTEGER NOT NULL,
  entry BLOB NOT NULL,
  line BLOB NOT NULL,
  PRIMARY KEY (kind, number));
DROP INDEX IF EXISTS fax_journal_owner;
CREATE INDEX IF NOT EXISTS fax_journal_lists
  ON fax_journal (kind, owner, number, faulty, final, deleted);
CREATE TABLE IF NOT EXISTS fax_phone_books (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS fax_phone_entries (
  book INTEGER NOT NULL,
  id INTEGER NOT NULL,
  name TEXT NOT NULL,
  record BLOB NOT NULL,
  PRIMARY KEY (book, id));
CREATE INDEX IF NOT EXISTS fax_phone_entries_name ON fax_phone_entries (book, name COLLATE NOCASE, id);
CREATE TABLE IF NOT EXISTS fax_rules (
  csid BLOB PRIMARY KEY,
  record BLOB NOT NULL,
  stored_by INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS fax_filters (
  number INTEGER PRIMARY KEY,
  name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS fax_print_requests (
  id INTEGER PRIMARY KEY,
  user INTEGER NOT NULL,
  kind INTEGER NOT NULL,
  number INTEGER NOT NULL,
  filter INTEGER NOT NULL,
  requested INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS fax_reservations (
  name TEXT PRIMARY KEY,
  owner INTEGER NOT NULL,
  reserved INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS fax_meta (
  key TEXT PRIMARY KEY,
  value INTEGER NOT NULL);
INSERT OR IGNORE INTO fax_meta (key, value) VALUES ('journal_stamp', 1);
INSERT OR IGNORE INTO fax_meta (key, value) VALUES ('next_job_file', 1);
)sql");
}

}  // namespace lx::faxapi
