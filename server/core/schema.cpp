/*
 * Creates the core's tables and adds print queues, each of which is a bindery object plus a row in
 * print_queues under the same id.
 */
#include "server/core/schema.h"

#include <vector>

#include "server/core/accounts.h"
#include "server/core/connections.h"

namespace lx::server {

void createCoreSchema(Store& store) {
  Bindery::createSchema(store);
  Accounts::createSchema(store);
  Connections::createSchema(store);
  // The print tables come after the bindery's because a queue row refers to a bindery object and a
  // job row to its queue; the cascades are declared along that chain.
  store.exec(
      "CREATE TABLE IF NOT EXISTS print_queues("
      " queue_id INTEGER PRIMARY KEY REFERENCES bindery_objects(id) ON DELETE CASCADE,"
      " status INTEGER NOT NULL DEFAULT 0);"
      "CREATE TABLE IF NOT EXISTS print_jobs("
      " queue_id INTEGER NOT NULL REFERENCES print_queues(queue_id) ON DELETE CASCADE,"
      " job_number INTEGER NOT NULL, user_id INTEGER, created INTEGER NOT NULL,"
      " PRIMARY KEY(queue_id, job_number));"
      "CREATE TABLE IF NOT EXISTS outbox("
      " id INTEGER PRIMARY KEY, user_name TEXT, connection INTEGER, text TEXT NOT NULL,"
      " result TEXT);");
}

uint32_t addPrintQueue(Store& store, Bindery& bindery, std::string_view name,
                       std::string_view directory) {
  uint32_t id = bindery.create(kTypePrintQueue, name, 0x00, 0x31);
  std::vector<uint8_t> value(directory.begin(), directory.end());
  bindery.writeProperty(id, "Q_DIRECTORY", 0x00, 0x33, value);
  Statement s = store.prepare("INSERT INTO print_queues(queue_id, status) VALUES(?1, 0)");
  // The row reuses the object's id, so the object has to exist first. Object, property and row
  // belong together, hence the caller's transaction.
  s.bind(1, int64_t{id});
  s.run();
  return id;
}

}  // namespace lx::server
