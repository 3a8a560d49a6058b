// Job files written into a reserved name become job list entries once they settle.
#include <utime.h>

#include <fstream>

#include "fax_api_fixture.h"
#include "server/faxapi/job_intake.h"

namespace lx::faxapi::test {
namespace {

using api::FaxPacket;

// A number list line brings its own reference after the bar, which wins over the general REF line:
// the first recipient keeps "Adler", not "Angebot". The blanks that pad the number are cut off.
TEST(JobHeader, RecipientsReferenceScheduleAndImage) {
  JobHeader h = parseJobHeader(
      "@@NUMMERNLISTE 0815                           |Adler@@\r\n"
      "@@NUMMERNLISTE 4711                           |Berg@@\r\n"
      "@@REF Angebot@@\r\n@@TERMIN 24.12.26 14:45@@\r\n@@IMAGE "
      "FS1\\SYS:LUMAREX\\IN\\IMG\\FX1@@\r\n");
  ASSERT_EQ(h.recipients.size(), 2u);
  EXPECT_EQ(h.recipients[0].number, "0815");
  EXPECT_EQ(h.recipients[0].reference, "Adler");
  EXPECT_EQ(h.recipients[1].reference, "Berg");
  EXPECT_TRUE(h.scheduled);
  EXPECT_EQ(h.image, "FS1\\SYS:LUMAREX\\IN\\IMG\\FX1");

  // With a plain NUMMER line the REF line supplies the recipient's reference, and without TERMIN
  // the job is not scheduled.
  h = parseJobHeader(
      "@@NUMMER 030 1234@@\r\n@@REF Herr Meier@@\r\n@@MELDUNG 2@@\r\nText @@NUMMER 9@@\r\n");
  ASSERT_EQ(h.recipients.size(), 1u);  // the body's text is no header line
  EXPECT_EQ(h.recipients[0].number, "030 1234");
  EXPECT_EQ(h.recipients[0].reference, "Herr Meier");
  EXPECT_FALSE(h.scheduled);

  // Text without header lines still yields one recipient, with an empty number.
  h = parseJobHeader("Nur Text\r\n");
  ASSERT_EQ(h.recipients.size(), 1u);
  EXPECT_EQ(h.recipients[0].number, "");
}

class JobIntakeTest : public FaxApiTest {
 protected:
  // Only the part after the last backslash of the server's path is used, and it is put under the
  // local directory that stands for that path. The file can then be written as a workstation would
  // write it.
  std::filesystem::path reserve() {
    FaxPacket reply = call(request(21));
    std::string path = replyRecord<api::ByteRecord<256>>(reply).pstr(0, 255);
    return dir_ / "sys" / "LUMAREX" / "OUT" / "API" / path.substr(path.rfind('\\') + 1);
  }
  // Filter 3 takes faulty and faultless entries alike. The tests make no separate intake call:
  // settled files are in the list by the time this request is answered.
  uint16_t jobs() {
    FaxPacket rq = request(32, api::kJobList);
    rq.setFilter(3);
    return call(rq).count();
  }
  // Puts the file's times ten seconds back, so that it counts as settled without the test having
  // to wait.
  static void age(const std::filesystem::path& file) {
    utimbuf old{std::time(nullptr) - 10, std::time(nullptr) - 10};
    ::utime(file.c_str(), &old);
  }
};

TEST_F(JobIntakeTest, SettledJobFileBecomesOneJobPerRecipient) {
  auto file = reserve();
  EXPECT_EQ(jobs(), 0);  // reserved and empty: still the workstation's
  // The temporary stream is closed at the end of this statement, so the file is complete but its
  // time is still fresh.
  std::ofstream(file) << "@@NUMMERNLISTE 0815                           |Adler@@\r\n"
                         "@@NUMMERNLISTE 4711                           |Berg@@\r\nHallo\r\n";
  EXPECT_EQ(jobs(), 0);  // just written: it may still be open
  age(file);
  EXPECT_EQ(jobs(), 2);
  EXPECT_EQ(jobs(), 2);  // taken once
  // Entry numbers start at 1 in the fresh store, so this is the job for the first recipient, 0815.
  auto job = api_->journals().find(api::kJobList, 1);
  EXPECT_EQ(job->owner, kAlice);
  EXPECT_EQ(job->entry.number(), "0815");
  EXPECT_EQ(job->entry.faxFile().substr(0, 24), "FS1\\SYS:LUMAREX\\OUT\\API\\");
}

}  // namespace
}  // namespace lx::faxapi::test

namespace lx::faxapi::test {
namespace {

class InboxTest : public FaxApiTest {
 protected:
  std::filesystem::path inbox() {
    auto dir = dir_ / "sys" / "LUMAREX" / "IN" / "IMG";
    std::filesystem::create_directories(dir);
    return dir;
  }
  static void write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
  }
  // Walks the entry numbers from 1 up to the first one that is not found, so it relies on numbers
  // without gaps.
  std::vector<JournalRow> received() {
    std::vector<JournalRow> rows;
    for (uint32_t n = 1; auto row = api_->journals().find(api::kReceiveJournal, n); ++n)
      rows.push_back(*row);
    return rows;
  }
};

// Files with the same base name form one fax: .001 and .002 are its pages, .INF gives CSID and
// line. FX000002 has no .INF, and "not a fax.001" must not become an entry, which leaves two rows.
TEST_F(InboxTest, SettledPagesBecomeOneEntryAssignedByTheRule) {
  api::DistributionRecord rule;
  rule.setCsid("+49 30 555");
  rule.setStationName("Zentrale");
  rule.setRecipient(kBob);
  api_->service().storeRule(rule, kAlice);
  auto dir = inbox();
  write(dir / "FX000001.001", "p1");
  write(dir / "FX000001.002", "p2");
  write(dir / "FX000001.INF", "CSID=+49 30 555\r\nLINE=3\r\n");
  write(dir / "FX000002.001", "p1");
  write(dir / "not a fax.001", "x");
  // The time is passed in, so later moments are simulated by adding seconds and the files need no
  // ageing.
  int64_t now = std::time(nullptr);
  api_->takeReceivedFaxes(now);  // just written: not settled
  EXPECT_TRUE(received().empty());
  api_->takeReceivedFaxes(now + 10);
  api_->takeReceivedFaxes(now + 20);  // taken once
  auto rows = received();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].entry.faxFile(), "FS1\\SYS:LUMAREX\\IN\\IMG\\FX000001");
  EXPECT_EQ(rows[0].entry.pages(), 2);
  EXPECT_EQ(rows[0].entry.line(), 3);
  EXPECT_EQ(rows[0].owner, kBob);  // by the rule for its CSID
  EXPECT_EQ(rows[1].owner, 0u);    // no CSID: left for the distributors
  // The page count must stand in the list line as well as in the full entry.
  EXPECT_EQ(rows[1].line.pages(), 1);
}

}  // namespace
}  // namespace lx::faxapi::test
