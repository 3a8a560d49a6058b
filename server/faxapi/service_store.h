// The fax service's smaller tables: distribution rules by CSID, printer filters,
// print requests and job file reservations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/api/records.h"
#include "server/store/store.h"

namespace lx::faxapi {

struct Reservation {
  std::string name;
  uint32_t owner = 0;
  int64_t reserved = 0;
};

struct PrinterFilter {
  uint16_t number = 0;
  std::string name;
};

class ServiceStore {
 public:
  explicit ServiceStore(server::Store& store) : store_(store) {}

  void storeRule(const api::DistributionRecord& record, uint32_t storedBy);
  std::optional<api::DistributionRecord> rule(const std::string& csid);

  void addFilter(uint16_t number, const std::string& name);
  // Up to `count` filters from position `from` in filter-number order.
  std::vector<PrinterFilter> filters(uint32_t from, size_t count);
  bool hasFilter(uint16_t number);
  void addPrintRequest(uint32_t user, uint16_t kind, uint32_t number, uint16_t filter);
  int64_t printRequests();

  // A fresh job file number, never handed out before.
  uint32_t nextJobFileNumber();
  void reserve(const std::string& name, uint32_t owner);
  std::vector<Reservation> reservations();
  uint32_t reservationsOf(uint32_t owner);
  // Removes a reservation; the caller holds the transaction.
  void release(const std::string& name);

 private:
  server::Store& store_;
};

}  // namespace lx::faxapi
