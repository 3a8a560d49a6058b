/*
 * Implements the shared test fixture: a fax API over a store in its own temporary directory, with
 * user and group names answered from plain vectors. Tests build a packet with request(), which
 * writes a user id into it, and pass it to call(), which names the logged-in user separately, so
 * the two ids can differ.
 */
#include "fax_api_fixture.h"

#include <unistd.h>

#include <ctime>

namespace lx::faxapi::test {

std::optional<std::string> FakeDirectory::objectName(uint32_t id) {
  for (const auto& list : {users_, groups_})
    for (const auto& object : list)
      if (object.id == id) return object.name;
  return std::nullopt;
}

std::vector<uint32_t> FakeDirectory::groupsOf(uint32_t user) {
  std::vector<uint32_t> result;
  for (const auto& [group, members] : members_)
    if (members.contains(user)) result.push_back(group);
  return result;
}

FaxApiTest::FaxApiTest() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lx-faxapi-XXXXXX").string();
  dir_ = mkdtemp(pattern.data());
  store_ = server::Store::open(dir_ / "store.db", true);
  api_ = std::make_unique<FaxApi>(*store_, directory_, FaxApiConfig{"FS1", dir_ / "sys"});
}

FaxApiTest::~FaxApiTest() {
  // The API was built over *store_, so it goes first; the store is closed before its directory is
  // removed.
  api_.reset();
  store_.reset();
  std::filesystem::remove_all(dir_);
}

api::FaxPacket FaxApiTest::request(uint16_t function, uint16_t subFunction, uint32_t user) {
  api::FaxPacket packet;
  packet.setFunction(function);
  packet.setSubFunction(subFunction);
  packet.setUserId(user);
  return packet;
}

api::FaxPacket FaxApiTest::call(const api::FaxPacket& request, uint32_t user) {
  // The name is taken without a check, so the user must be one that directory_ knows.
  Caller caller{user, *directory_.objectName(user)};
  api::FaxPacket reply;
  // The handler gets the request without its IPX header.
  std::span<const uint8_t> bytes(request.data() + api::kIpxHeaderSize,
                                 api::kPacketSize - api::kIpxHeaderSize);
  api_->handle(caller, bytes, reply);
  EXPECT_EQ(reply.userId(), user);
  return reply;
}

uint32_t FaxApiTest::addEntry(uint16_t kind, uint32_t owner, bool faulty, bool final,
                              std::string number) {
  JournalRow row;
  row.kind = kind;
  row.owner = owner;
  row.faulty = faulty;
  row.final = final;
  row.created = std::time(nullptr);
  row.entry.setOwner(owner);
  row.entry.setNumber(number);
  row.entry.setFaxFile("FS1\\SYS:LUMAREX\\OUT\\IMG\\FX000001");
  row.entry.setReference("Angebot");
  return api_->journals().add(row);
}

}  // namespace lx::faxapi::test
