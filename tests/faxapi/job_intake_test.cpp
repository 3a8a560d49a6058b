// Job files written into a reserved name become job list entries once they settle.
#include <utime.h>

#include <fstream>

#include "fax_api_fixture.h"
#include "server/faxapi/job_intake.h"

namespace lx::faxapi::test {
namespace {

using api::FaxPacket;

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

  h = parseJobHeader(
      "@@NUMMER 030 1234@@\r\n@@REF Herr Meier@@\r\n@@MELDUNG 2@@\r\nText @@NUMMER 9@@\r\n");
  ASSERT_EQ(h.recipients.size(), 1u);  // the body's text is no header line
  EXPECT_EQ(h.recipients[0].number, "030 1234");
  EXPECT_EQ(h.recipients[0].reference, "Herr Meier");
  EXPECT_FALSE(h.scheduled);

  h = parseJobHeader("Nur Text\r\n");
  ASSERT_EQ(h.recipients.size(), 1u);
  EXPECT_EQ(h.recipients[0].number, "");
}

class JobIntakeTest : public FaxApiTest {
 protected:
  std::filesystem::path reserve() {
    FaxPacket reply = call(request(21));
    std::string path = replyRecord<api::ByteRecord<256>>(reply).pstr(0, 255);
    return dir_ / "sys" / "LUMAREX" / "OUT" / "API" / path.substr(path.rfind('\\') + 1);
  }
  uint16_t jobs() {
    FaxPacket rq = request(32, api::kJobList);
    rq.setFilter(3);
    return call(rq).count();
  }
  static void age(const std::filesystem::path& file) {
    utimbuf old{std::time(nullptr) - 10, std::time(nullptr) - 10};
    ::utime(file.c_str(), &old);
  }
};

TEST_F(JobIntakeTest, SettledJobFileBecomesOneJobPerRecipient) {
  auto file = reserve();
  EXPECT_EQ(jobs(), 0);  // reserved and empty: still the workstation's
  std::ofstream(file) << "@@NUMMERNLISTE 0815                           |Adler@@\r\n"
                         "@@NUMMERNLISTE 4711                           |Berg@@\r\nHallo\r\n";
  EXPECT_EQ(jobs(), 0);  // just written: it may still be open
  age(file);
  EXPECT_EQ(jobs(), 2);
  EXPECT_EQ(jobs(), 2);  // taken once
  auto job = api_->journals().find(api::kJobList, 1);
  EXPECT_EQ(job->owner, kAlice);
  EXPECT_EQ(job->entry.number(), "0815");
  EXPECT_EQ(job->entry.faxFile().substr(0, 24), "FS1\\SYS:LUMAREX\\OUT\\API\\");
}

}  // namespace
}  // namespace lx::faxapi::test
