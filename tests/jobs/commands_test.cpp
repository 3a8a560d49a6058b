// The commands of the job path on a real data directory: a received fax injected from a
// PBM picture, and the demo office with entries of every kind and status.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>

#include "platform/netware/login_crypto.h"
#include "server/core/accounts.h"
#include "server/core/data_dir.h"
#include "server/faxapi/journal_store.h"
#include "server/faxapi/service_store.h"
#include "server/jobs/job_commands.h"
#include "server/jobs/page_file.h"
#include "test_support.h"

namespace lx::jobs::test {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary directory with a fresh data directory in it. The commands are
// given its path and rows opens the store anew, so the checks see what was really saved.
class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server::InitOptions o;
    o.supervisorPassword = "geheim-1";
    o.demoUser = "";
    o.cost = netware::KdfCost{1, 8192};
    ASSERT_EQ(server::initDataDir(data(), o), "");
  }
  fs::path data() const { return dir_.path() / "server"; }
  std::vector<faxapi::JournalRow> rows(uint16_t kind) {
    auto store = server::Store::open(server::storePath(data()), false);
    faxapi::JournalStore journals(*store);
    std::vector<faxapi::JournalRow> result;
    // Numbers without an entry are skipped and those from 200 on are not looked at, which suits
    // the small journals here; the rows come out in ascending order.
    for (uint32_t n = 1; n < 200; ++n)
      if (auto row = journals.find(kind, n)) result.push_back(*row);
    return result;
  }
  TempDir dir_;
};

TEST_F(CommandsTest, ReceiveInjectsAFaxFromAPicture) {
  fs::path pbm = dir_.path() / "in.pbm";
  // A plain PBM, 4 pixels wide and 2 high, with a comment line. One row is written without spaces
  // and one with them, as the format allows both.
  writeBytes(pbm, std::string("P1\n# small\n4 2\n1001\n0 1 1 0\n"));
  fs::path attachment = dir_.path() / "LISTE.TXT";
  writeBytes(attachment, "Liste");
  ReceiveRequest r;
  r.pbm = pbm;
  r.csid = "+49 30 1234";
  r.line = 4;
  r.attachments = {attachment};
  uint32_t entry = 0;
  ASSERT_EQ(receiveFax(data(), r, entry), "");
  auto received = rows(api::kReceiveJournal);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].number, entry);
  EXPECT_EQ(received[0].entry.csid(), "+49 30 1234");
  EXPECT_EQ(received[0].entry.line(), 4);
  EXPECT_EQ(received[0].entry.flags(), api::kFlagAttachments);
  // The request named no extension, and the fax has no owner.
  EXPECT_EQ(received[0].owner, 0u);
  std::string fax = received[0].entry.faxFile();
  // The entry keeps a path with backslashes; what follows the last one is the base name, and .001
  // makes it the file of the first page.
  fs::path page =
      server::sysVolumePath(data()) / "LUMAREX/IN/IMG" / (fax.substr(fax.rfind('\\') + 1) + ".001");
  auto decoded = readPage(page);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->lines, 2);

  ReceiveRequest bad = r;
  // r and bad name the same file, so rewriting it spoils the picture: the header promises 10 rows
  // of 10 pixels, 2 bytes each, but only 2 of these 20 bytes follow.
  writeBytes(pbm, "P4\n10 10\nxx");
  EXPECT_NE(receiveFax(data(), bad, entry), "");
  bad.pbm.clear();
  bad.text = dir_.path() / "missing.txt";
  EXPECT_NE(receiveFax(data(), bad, entry), "");
  // This text file exists, so the extension is what is left to reject, and the message has to name
  // it.
  bad.text = attachment;
  bad.extension = "77";
  EXPECT_NE(receiveFax(data(), bad, entry).find("extension"), std::string::npos);
  // None of the failed calls may leave an entry behind; the one counted is the first fax.
  EXPECT_EQ(rows(api::kReceiveJournal).size(), 1u);
}

TEST_F(CommandsTest, DemoOfficeHasEntriesOfEveryKindAndStatus) {
  std::string report;
  netware::KdfCost cost{1, 8192};
  ASSERT_EQ(fillDemo(data(), cost, report), "");
  // The passwords are in a file only its owner reads, each the user's; the report names
  // the file and holds none of them.
  fs::path file = data() / kDemoPasswordsFile;
  EXPECT_NE(report.find(file.string()), std::string::npos);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  {
    auto store = server::Store::open(server::storePath(data()), false);
    server::Bindery bindery(*store);
    server::Accounts accounts(*store, bindery);
    std::ifstream in(file);
    std::string name, secret;
    std::vector<std::string> names;
    while (in >> name >> secret) {
      names.push_back(name);
      EXPECT_EQ(report.find(secret), std::string::npos) << name;
      auto verifier = accounts.verifier(accounts.user(name)->id);
      ASSERT_TRUE(verifier) << name;
      // The file's password, run through the account's own salt and cost, must give the stored
      // key; this proves that it belongs to the user without a login.
      EXPECT_EQ(netware::deriveLoginKeys(secret, verifier->salt, verifier->cost)->verify, verifier->key)
          << name;
    }
    // Without this check an empty or unreadable file would pass, as the loop above would have
    // nothing to compare.
    EXPECT_EQ(names, (std::vector<std::string>{"ADLER", "BERG", "CLAUSEN"}));
  }
  std::set<int> sendStatus;
  for (const auto& row : rows(api::kSendJournal)) sendStatus.insert(row.line.sendStatus());
  // The whole set is compared, so all three statuses must occur and no other; the job flags below
  // need only include the two named.
  EXPECT_EQ(sendStatus, (std::set<int>{0, 1, 2}));
  std::set<uint16_t> jobFlags;
  for (const auto& row : rows(api::kJobList)) jobFlags.insert(row.line.jobFlags());
  EXPECT_TRUE(jobFlags.contains(api::kJobScheduled));
  EXPECT_TRUE(jobFlags.contains(0));
  auto received = rows(api::kReceiveJournal);
  std::set<uint32_t> owners;
  int withAttachments = 0;
  for (const auto& row : received) {
    owners.insert(row.owner);
    withAttachments += (row.entry.flags() & api::kFlagAttachments) != 0;
  }
  EXPECT_GE(received.size(), 4u);
  EXPECT_TRUE(owners.contains(0));  // for manual distribution
  EXPECT_GE(owners.size(), 3u);     // a user, the group by rule and extension, nobody
  EXPECT_GE(withAttachments, 2);
  auto store = server::Store::open(server::storePath(data()), false);
  auto filters = faxapi::ServiceStore(*store).filters(0, 13);
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].name, "PDF");
  EXPECT_EQ(filters[1].name, "PCX");
}

}  // namespace
}  // namespace lx::jobs::test
