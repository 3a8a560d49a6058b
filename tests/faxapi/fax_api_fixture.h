// An in-process fax API over a fresh store, with a directory of users and groups that
// the test sets up.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "frontend/api/packet.h"
#include "frontend/api/records.h"
#include "server/faxapi/fax_api.h"
#include "server/store/store.h"

namespace lx::faxapi::test {

constexpr uint32_t kAlice = 0x03000010;
constexpr uint32_t kBob = 0x03000011;
constexpr uint32_t kSales = 0x02000020;

class FakeDirectory final : public Directory {
 public:
  std::optional<std::string> objectName(uint32_t id) override;
  std::vector<DirectoryObject> groups() override { return groups_; }
  std::vector<DirectoryObject> users() override { return users_; }
  std::vector<uint32_t> groupsOf(uint32_t user) override;
  uint16_t rights(uint32_t user) override { return rights_[user]; }

  std::vector<DirectoryObject> users_{{kAlice, "ALICE"}, {kBob, "BOB"}};
  std::vector<DirectoryObject> groups_{{kSales, "SALES"}};
  std::map<uint32_t, std::set<uint32_t>> members_{{kSales, {kBob}}};
  std::map<uint32_t, uint16_t> rights_;
};

class FaxApiTest : public testing::Test {
 protected:
  FaxApiTest();
  ~FaxApiTest() override;

  // A request of `function` / `subFunction` from `user` with the user id echoed.
  static api::FaxPacket request(uint16_t function, uint16_t subFunction = 0,
                                uint32_t user = kAlice);
  api::FaxPacket call(const api::FaxPacket& request, uint32_t user = kAlice);
  // Adds a journal entry directly to the store.
  uint32_t addEntry(uint16_t kind, uint32_t owner, bool faulty = false, bool final = true,
                    std::string number = "0815");

  std::filesystem::path dir_;
  std::unique_ptr<server::Store> store_;
  FakeDirectory directory_;
  std::unique_ptr<FaxApi> api_;
};

template <size_t N>
void putData(api::FaxPacket& packet, const api::ByteRecord<N>& record) {
  std::memcpy(packet.payload(), record.data(), N);
}

template <typename Record>
Record replyRecord(const api::FaxPacket& reply) {
  Record record;
  record.copyFrom(reply.payload(), Record::kSize);
  return record;
}

}  // namespace lx::faxapi::test
