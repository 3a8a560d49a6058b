// A job engine over a fresh store and volume, on a virtual clock, with the users ADLER
// (id 0x100), BERG (0x101, distributor) and the group VERKAUF (0x200) holding ADLER.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "server/faxapi/directory.h"
#include "server/jobs/job_engine.h"
#include "test_support.h"

namespace lx::jobs::test {

inline constexpr uint32_t kAdler = 0x100;
inline constexpr uint32_t kBerg = 0x101;
inline constexpr uint32_t kVerkauf = 0x200;

class FakeDirectory : public faxapi::Directory {
 public:
  std::optional<std::string> objectName(uint32_t id) override;
  std::vector<faxapi::DirectoryObject> groups() override { return {{kVerkauf, "VERKAUF"}}; }
  std::vector<faxapi::DirectoryObject> users() override {
    return {{kAdler, "ADLER"}, {kBerg, "BERG"}};
  }
  std::vector<uint32_t> groupsOf(uint32_t user) override {
    return user == kAdler ? std::vector<uint32_t>{kVerkauf} : std::vector<uint32_t>{};
  }
  uint16_t rights(uint32_t user) override { return user == kBerg ? api::kRightDistribute : 0; }
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  void SetUp() override;

  // Reserves a job file name for `owner` as request 21 does, and writes the file.
  std::string writeJob(const std::string& text, uint32_t owner = kAdler);
  // Runs the lines from one due moment to the next for `seconds` of virtual time.
  void runFor(int64_t seconds);
  std::vector<faxapi::JournalRow> rows(uint16_t kind);
  std::filesystem::path sys(const std::string& relative) const;
  void setting(const std::string& name, const std::string& value);

  TempDir dir_;
  std::unique_ptr<server::Store> store_;
  FakeDirectory directory_;
  int64_t now_ = 1766235600;  // a Saturday noon in winter (UTC)
  std::vector<std::pair<uint32_t, std::string>> messages_;
  std::unique_ptr<JobEngine> engine_;
  int jobFiles_ = 0;
};

}  // namespace lx::jobs::test
