// The fax API: one reply packet for every request packet of a logged-in user. Each
// request acts for the user that the station authenticated, never for an id the packet
// names; the user id the packet echoes must be that user's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "frontend/api/packet.h"
#include "frontend/api/records.h"
#include "server/faxapi/directory.h"
#include "server/faxapi/journal_store.h"
#include "server/faxapi/phone_book_store.h"
#include "server/faxapi/service_store.h"
#include "server/store/store.h"

namespace lx::faxapi {

struct Caller {
  uint32_t userId = 0;
  std::string userName;
};

struct FaxApiConfig {
  std::string serverName;           // the file server's name, prefix of the paths
  std::filesystem::path sysVolume;  // host directory of volume SYS:
};

// Job files a user may hold reserved at once (request 21): a reservation ends when the
// job engine takes the file in or refuses it.
inline constexpr uint32_t kMaxReservationsPerUser = 16;

// Reply status words.
enum Status : uint16_t {
  kStatusOk = 0,
  kStatusFailed = 1,      // unknown entry, book or filter, or a full table
  kStatusDenied = 2,      // the user lacks the right or does not own the object
  kStatusBadRequest = 3,  // unknown function or sub-function
  kStatusLimit = 4,       // the caller holds the most job file reservations allowed
  kStatusUserMismatch = 0xFFFE,
  kStatusNotLoggedIn = 0xFFFF,
};

class FaxApi {
 public:
  FaxApi(server::Store& store, Directory& directory, FaxApiConfig config);

  void handle(const Caller& caller, std::span<const uint8_t> request, api::FaxPacket& reply);
  // The reply to a station without login.
  static void refuse(std::span<const uint8_t> request, api::FaxPacket& reply);

  uint16_t rightsOf(const Caller& caller);
  JournalStore& journals() { return journals_; }
  PhoneBookStore& phoneBooks() { return phoneBooks_; }
  ServiceStore& service() { return service_; }
  void setOpenSessions(uint32_t count) { openSessions_ = count; }
 private:
  struct Call;
  void dispatch(Call& call);
  void journalRequest(Call& call);
  void phoneBookRequest(Call& call);
  void distributionRequest(Call& call);
  void fileRequest(Call& call);
  void userRequest(Call& call);
  void consoleRequest(Call& call);
  void printRequest(Call& call);

  Visibility visibility(const Caller& caller, uint16_t kind, bool allUsers);
  std::optional<JournalRow> visibleEntry(Call& call, uint16_t kind, uint32_t number);
  bool mayUseBook(const Caller& caller, uint32_t book);
  std::string volumePath(std::string_view relative) const;

  server::Store& store_;
  Directory& directory_;
  FaxApiConfig config_;
  JournalStore journals_;
  PhoneBookStore phoneBooks_;
  ServiceStore service_;
  uint32_t openSessions_ = 0;
  uint16_t lastConsoleKey_ = 0;
};

// Whether request `function` carries the user id of the previous reply.
bool echoesUserId(uint16_t function);

}  // namespace lx::faxapi
