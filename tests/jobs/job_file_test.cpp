// The job file parser: every header keyword in its place, and every kind of bad input
// ending as one error with a clear text.
#include <gtest/gtest.h>

#include "server/jobs/job_file.h"
#include "shared/cp437.h"

namespace lx::jobs {
namespace {

using namespace lx::literals;

// Fills the fixed number field of a list header. The parser has to drop the filling again: "0815"
// goes in with 26 blanks behind it and must come out as "0815".
std::string pad30(std::string number) {
  number.resize(30, ' ');
  return number;
}

// The keywords stand in the order the parser demands; a header out of turn is an error of its own,
// tested below. Recipients and attachments may repeat and must keep their order.
TEST(JobFileParser, EveryKeywordInOrder) {
  std::string text = "@@NUMMERNLISTE " + pad30("0815") + " |Adler GmbH@@\r\n" + "@@NUMMERNLISTE " +
                     pad30("+49 30 1234-5") + " |Berg@@\r\n" +
                     "@@WIEDERHOLUNG 0@@\r\n@@TERMIN 24.12.26 14:45@@\r\n@@MELDUNG 1@@\r\n"
                     "@@ANLAGE PREISE.TXT@@\r\n@@ANLAGE AGB.PDF@@\r\n@@CVP FIRMA.CVP@@\r\n"
                     "Sehr geehrte Damen und Herren,\r\n\r\n" +
                     std::string("Grüße\r\n\r\n"_cp);
  // The parser gives either a job or an error with a message, so p.job has to be checked before it
  // is used.
  JobParse p = parseJobFile(text);
  ASSERT_TRUE(p.job) << p.message;
  const JobFile& j = *p.job;
  ASSERT_EQ(j.recipients.size(), 2u);
  EXPECT_EQ(j.recipients[0].number, "0815");
  EXPECT_EQ(j.recipients[0].name, "Adler GmbH");
  EXPECT_EQ(j.recipients[1].number, "+49 30 1234-5");
  // Redial is on unless the file says 0; the next test has no @@WIEDERHOLUNG@@ and expects true.
  EXPECT_FALSE(j.redial);
  ASSERT_TRUE(j.sendTime);
  // The two-digit year is taken as 20xx: 26 gives 2026.
  EXPECT_EQ(j.sendTime->year, 2026);
  EXPECT_EQ(j.sendTime->day, 24);
  EXPECT_EQ(j.sendTime->minute, 45);
  EXPECT_EQ(j.notification, 1);
  EXPECT_EQ(j.attachments, (std::vector<std::string>{"PREISE.TXT", "AGB.PDF"}));
  EXPECT_EQ(j.coverPage, "FIRMA.CVP");
  // Trailing empty lines are not part of the body.
  EXPECT_EQ(j.body, (std::vector<std::string>{"Sehr geehrte Damen und Herren,", "",
                                              std::string("Grüße"_cp)}));
}

// With @@IMAGE@@ the file needs no text, because the pages exist already. Without it an empty body
// is refused as NoBody.
TEST(JobFileParser, ManualSendWithBroadcastAndImage) {
  JobParse p = parseJobFile(
      "@@RND KUNDEN.RND@@\r\n@@REF Herr Meier@@\r\n@@OPTIMIERT@@\r\n"
      "@@MELDUNG 2@@\r\n@@IMAGE FS1\\SYS:LUMAREX\\IN\\IMG\\FX000001@@\r\n");
  ASSERT_TRUE(p.job) << p.message;
  EXPECT_EQ(p.job->broadcastList, "KUNDEN.RND");
  EXPECT_EQ(p.job->reference, "Herr Meier");
  EXPECT_TRUE(p.job->costOptimised);
  EXPECT_TRUE(p.job->redial);
  EXPECT_EQ(p.job->image, "FS1\\SYS:LUMAREX\\IN\\IMG\\FX000001");
  EXPECT_TRUE(p.job->body.empty());

  // Lines may end with LF alone. An empty @@REF @@ is allowed and gives an empty reference, unlike
  // an empty number, which counts as no recipient.
  p = parseJobFile("@@NUMMER 0815@@\n@@REF @@\nText ohne CR\n");
  ASSERT_TRUE(p.job) << p.message;
  EXPECT_EQ(p.job->recipients[0].number, "0815");
  EXPECT_EQ(p.job->reference, "");
}

// `what` appears in the failure output, since the loop would otherwise not show which input went
// wrong.
struct BadCase {
  const char* what;
  std::string text;
  JobError error;
};

// Each input has to give the one error listed, so the order of the parser's checks matters too: a
// header of 90 digits is reported as too long and not as a bad number.
TEST(JobFileParser, BadInputEndsAsOneError) {
  std::string many;
  // Each line is valid by itself, so only the number of recipients can be the reason for the
  // refusal.
  for (int i = 0; i < 10000; ++i)
    many += "@@NUMMERNLISTE " + pad30(std::to_string(i)) + " |X@@\r\n";
  many += "Text\r\n";
  // The binary case gives its length because a plain C string would end at the zero byte at offset
  // 16; 20 bytes reach beyond it. Of the two time cases, 31.02.26 has the right form but is no
  // calendar day, while 1.2.26 lacks the leading zeros. "Text after image" is the reverse of a
  // missing body: a job has either an image or text, never both.
  std::vector<BadCase> cases = {
      {"empty", "", JobError::Empty},
      {"no framing", "Hallo\r\n@@NUMMER 1@@\r\n", JobError::NoHeader},
      {"open frame", "@@NUMMER 0815\r\nText\r\n", JobError::BadFraming},
      {"overlong header", "@@NUMMER " + std::string(90, '1') + "@@\r\nText\r\n",
       JobError::LineTooLong},
      {"overlong body", "@@NUMMER 1@@\r\n" + std::string(100000, 'x'), JobError::LineTooLong},
      {"binary", std::string("@@NUMMER 1@@\r\nab\0cd\r\n", 20), JobError::BinaryData},
      {"missing body", "@@NUMMER 1@@\r\n\r\n  \r\n", JobError::NoBody},
      {"unknown keyword", "@@NUMMER 1@@\r\n@@FARBE rot@@\r\nText\r\n", JobError::UnknownKeyword},
      {"wrong order", "@@NUMMER 1@@\r\n@@MELDUNG 2@@\r\n@@REF x@@\r\nText\r\n", JobError::BadOrder},
      {"two numbers", "@@NUMMER 1@@\r\n@@NUMMER 2@@\r\nText\r\n", JobError::BadOrder},
      {"no recipient", "@@REF x@@\r\nText\r\n", JobError::NoRecipient},
      {"empty number", "@@NUMMER @@\r\nText\r\n", JobError::NoRecipient},
      {"letters in number", "@@NUMMER 0815; rm -rf@@\r\nText\r\n", JobError::BadNumber},
      {"list without bar", "@@NUMMERNLISTE 0815@@\r\nText\r\n", JobError::BadNumber},
      {"10,000 recipients", many, JobError::TooManyRecipients},
      {"bad date", "@@NUMMER 1@@\r\n@@TERMIN 31.02.26 10:00@@\r\nText\r\n", JobError::BadTime},
      {"bad time", "@@NUMMER 1@@\r\n@@TERMIN 1.2.26 10:00@@\r\nText\r\n", JobError::BadTime},
      {"bad notification", "@@NUMMER 1@@\r\n@@MELDUNG 7@@\r\nText\r\n", JobError::BadNotification},
      {"redial value", "@@NUMMER 1@@\r\n@@WIEDERHOLUNG 3@@\r\nText\r\n", JobError::UnknownKeyword},
      {"attachment outside", "@@NUMMER 1@@\r\n@@ANLAGE ..\\..\\ETC\\PASSWD@@\r\nText\r\n",
       JobError::BadName},
      {"attachment with slash", "@@NUMMER 1@@\r\n@@ANLAGE /etc/passwd@@\r\nText\r\n",
       JobError::BadName},
      {"cover not CVP", "@@NUMMER 1@@\r\n@@CVP FIRMA.TXT@@\r\nText\r\n", JobError::BadName},
      {"list not RND", "@@RND ../X.RND@@\r\nText\r\n", JobError::BadName},
      {"text after image", "@@NUMMER 1@@\r\n@@IMAGE FX1@@\r\nText\r\n", JobError::BadOrder},
  };
  for (const BadCase& c : cases) {
    JobParse p = parseJobFile(c.text);
    EXPECT_FALSE(p.job) << c.what;
    // The code is compared and the text only has to be there, so messages can be reworded without
    // touching this test.
    EXPECT_EQ(p.error, c.error) << c.what << ": " << p.message;
    EXPECT_FALSE(p.message.empty()) << c.what;
  }
}

// plainFileName() reduces what the user wrote to a bare name in upper case, or gives an empty
// string if it does not belong to the given directory and extension. Callers can then join the
// result to their own directory.
TEST(JobFileParser, FileNamesStayInTheirDirectory) {
  EXPECT_EQ(plainFileName("firma.cvp", "LUMAREX\\RESOURCE\\COVER", "CVP"), "FIRMA.CVP");
  // A full server path is accepted when its directory is the expected one; only the last part is
  // kept.
  EXPECT_EQ(plainFileName("FS1\\SYS:LUMAREX\\RESOURCE\\COVER\\FIRMA.CVP",
                          "LUMAREX\\RESOURCE\\COVER", "CVP"),
            "FIRMA.CVP");
  // The name and extension are fine, but the directory is DATA instead of COVER. Dropping the path
  // silently would pick up a different file of the same name.
  EXPECT_EQ(
      plainFileName("F:\\LUMAREX\\RESOURCE\\DATA\\FIRMA.CVP", "LUMAREX\\RESOURCE\\COVER", "CVP"),
      "");
  // The path begins with the right directory and leaves it again, so comparing the beginning alone
  // would not be enough.
  EXPECT_EQ(plainFileName("SYS:LUMAREX\\RESOURCE\\COVER\\..\\..\\X.CVP", "LUMAREX\\RESOURCE\\COVER",
                          "CVP"),
            "");
  // Names have to fit the 8.3 form: TOOLONGNAME has 11 characters before the dot, and the next
  // name has two dots.
  EXPECT_EQ(plainFileName("TOOLONGNAME.CVP", "", "CVP"), "");
  EXPECT_EQ(plainFileName("A.B.CVP", "", "CVP"), "");
}

}  // namespace
}  // namespace lx::jobs
