// Feeds requests to the fax API handlers over a store with journals, phone books, a
// rule and printer filters: byte 0 picks the caller (bit 0) and its rights (bits 1, 2),
// the rest is the packet after the IPX header. Every reply must name the caller and
// keep its data length inside the data area.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "frontend/api/packet.h"
#include "server/faxapi/fax_api.h"
#include "server/store/store.h"

namespace {

using namespace lx;

constexpr uint32_t kUsers[2] = {0x03000010, 0x03000011};
constexpr uint32_t kGroup = 0x02000020;

// Stands in for the user directory with fixed answers: two users and one group. An id outside
// these three has no name, which is also the case for owner 0 in the seeded journals.
class Directory final : public faxapi::Directory {
 public:
  std::optional<std::string> objectName(uint32_t id) override {
    if (id == kUsers[0]) return "ALICE";
    if (id == kUsers[1]) return "BOB";
    if (id == kGroup) return "SALES";
    return std::nullopt;
  }
  std::vector<faxapi::DirectoryObject> groups() override { return {{kGroup, "SALES"}}; }
  std::vector<faxapi::DirectoryObject> users() override {
    return {{kUsers[0], "ALICE"}, {kUsers[1], "BOB"}};
  }
  // Only the second user belongs to the group, so the caller bit also decides whether a request
  // comes from a group member.
  std::vector<uint32_t> groupsOf(uint32_t user) override {
    return user == kUsers[1] ? std::vector<uint32_t>{kGroup} : std::vector<uint32_t>{};
  }
  // The same rights apply to whichever id is asked about; the entry point sets them before each
  // request.
  uint16_t rights(uint32_t) override { return rights_; }
  uint16_t rights_ = 0;
};

// Built once per process, so whatever a request changes in the store is still there for later
// inputs.
struct Harness {
  std::filesystem::path dir;
  std::unique_ptr<server::Store> store;
  Directory directory;
  std::unique_ptr<faxapi::FaxApi> api;

  Harness() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lxfaxfuzzXXXXXX").string();
    // mkdtemp replaces the X's in the string's own buffer, so pattern holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    store = server::Store::open(dir / "store.db", true);
    store->exec("PRAGMA synchronous=OFF");
    api = std::make_unique<faxapi::FaxApi>(*store, directory,
                                           faxapi::FaxApiConfig{"FS1", dir / "SYS"});
    // Three kinds times four owners gives 12 rows, so each user, the group and owner 0 has one row
    // of each kind.
    for (uint16_t kind : {9, 10, 11})
      for (uint32_t owner : {kUsers[0], kUsers[1], kGroup, 0u}) {
        faxapi::JournalRow row;
        row.kind = kind;
        row.owner = owner;
        row.entry.setNumber("0815");
        row.entry.setCsid("+49 30 1");
        api->journals().add(row);
      }
    uint32_t book = api->phoneBooks().createSharedBook("FIRMA");
    api::PhoneBookEntry entry;
    entry.setName("Adler");
    entry.setNumber("4711");
    api->phoneBooks().add(book, entry);
    // The user's id is passed where the call above passes the shared book's id.
    api->phoneBooks().add(kUsers[0], entry);
    api->service().addFilter(0, "LASER");
    api::DistributionRecord rule;
    rule.setCsid("+49 30 1");
    rule.setStationName("Zentrale");
    rule.setRecipient(kGroup);
    api->service().storeRule(rule, kUsers[0]);
  }
  // The API was built on the store, so it goes first, and the store goes before its directory is
  // deleted. An abort skips this destructor and leaves the directory behind.
  ~Harness() {
    api.reset();
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness harness;
  if (size < 1) return 0;
  uint32_t user = kUsers[data[0] & 1];
  // The mask keeps bits 1 and 2 in place, giving rights 0, 2, 4 or 6: byte 0x05 means the second
  // user with rights 4.
  harness.directory.rights_ = static_cast<uint16_t>(data[0] & 6);
  faxapi::Caller caller{user, user == kUsers[0] ? "ALICE" : "BOB"};
  api::FaxPacket reply;
  // A one-byte input passes an empty packet.
  harness.api->handle(caller, std::span<const uint8_t>(data + 1, size - 1), reply);
  if (reply.userId() != user || reply.length() > api::kDataMax) std::abort();
  return 0;
}
