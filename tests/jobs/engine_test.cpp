// The job engine over a fax's life: job file, job list, calls on the virtual lines, send
// journal, loopback delivery into the receive journal, redial, schedules, refused job
// files, print requests and notifications.
#include <sys/stat.h>

#include "engine_fixture.h"
#include "server/jobs/page_file.h"
#include "shared/cp437.h"

namespace lx::jobs::test {
namespace {

using namespace lx::literals;
namespace fs = std::filesystem;

// A @@NUMMERNLISTE header keeps its number in a field 30 columns wide ahead of the bar, so "0711
// 4711-20" with its 12 characters gets 18 spaces. resize() would also cut a longer number, so test
// numbers have to fit the field.
std::string pad30(std::string number) {
  number.resize(30, ' ');
  return number;
}

// Two readings compared with each other show whether a change to the journals moved the stamp.
uint32_t stamp(server::Store& store) {
  return faxapi::JournalStore(store).stamp();
}

// The life of one fax is checked stage by stage. The engine acts only when the test calls it, and
// the call moves on only when now_ does, so the state between two steps can be inspected without a
// race.
TEST_F(EngineTest, JobFileBecomesJobThenSendJournalEntry) {
  // With @@MELDUNG 2@@ the owner hears of the final outcome only, which is why exactly one message
  // is expected at the end. The redial test uses 1 and gets one for each attempt.
  std::string name = writeJob(
      "@@NUMMER 030 1234567@@\r\n@@REF Angebot@@\r\n@@MELDUNG 2@@\r\n"
      "Sehr geehrte Damen und Herren,\r\nanbei das Angebot.\r\n");
  // Read after the file is written and before it is taken, so the rise checked below comes from
  // takeJobFile() and not from writing the file.
  uint32_t before = stamp(*store_);
  engine_->takeJobFile(name);
  // A file that was taken leaves the spool at once and is kept under DONE. If it stayed, the next
  // scan of the spool would meet it again.
  EXPECT_FALSE(fs::exists(engine_->spoolDir() / name));
  EXPECT_TRUE(fs::exists(sys("LUMAREX/OUT/DONE") / name));
  auto jobs = rows(api::kJobList);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_GT(stamp(*store_), before);
  EXPECT_EQ(jobs[0].owner, kAdler);
  EXPECT_EQ(jobs[0].entry.number(), "030 1234567");
  EXPECT_EQ(jobs[0].entry.pages(), 1);
  EXPECT_EQ(jobs[0].line.column1(), "030 1234567");
  // The entry names the fax in server notation and without a page suffix; the pages are the files
  // .001 and up beside it. The value is kept to prove further down that the send journal names the
  // same fax once the job row is gone.
  std::string faxFile = jobs[0].entry.faxFile();
  EXPECT_EQ(faxFile, "FS1\\SYS:LUMAREX\\OUT\\IMG\\FX000001");
  EXPECT_TRUE(fs::exists(sys("LUMAREX/OUT/IMG/FX000001.001")));

  engine_->tick();  // the call starts
  jobs = rows(api::kJobList);
  ASSERT_EQ(jobs.size(), 1u);
  // Masked, so that other flag bits in the list line cannot upset the check.
  EXPECT_EQ(jobs[0].line.jobFlags() & api::kJobActive, api::kJobActive);
  EXPECT_TRUE(rows(api::kSendJournal).empty());
  EXPECT_TRUE(messages_.empty());

  now_ += 5;  // dial 2 s + one page of 3 s
  engine_->tick();
  // One tick has to do both: take the row off the job list and put the result into the send
  // journal.
  EXPECT_TRUE(rows(api::kJobList).empty());
  auto sent = rows(api::kSendJournal);
  ASSERT_EQ(sent.size(), 1u);
  const api::JournalEntry& e = sent[0].entry;
  EXPECT_EQ(sent[0].line.sendStatus(), 0);
  EXPECT_EQ(e.pages(), 1);
  EXPECT_EQ(e.attempts(), 1);
  // The duration covers dialling as well as sending: 2 s + 3 s = 5 s.
  EXPECT_EQ(e.duration(), 5);
  EXPECT_EQ(e.baudRate(), 9600);
  EXPECT_EQ(e.line(), 1);
  EXPECT_EQ(e.charges(), 12);
  EXPECT_EQ(e.errorClass(), 0);
  EXPECT_EQ(e.reference(), "Angebot");
  // For a number outside the own range the virtual line answers with the dialled number as its
  // CSID, without the blank: "030 1234567" becomes "0301234567". The next test shows the other
  // case, a call to the own number.
  EXPECT_EQ(e.csid(), "0301234567");
  EXPECT_EQ(e.faxFile(), faxFile);
  // The page is found in ARCHIVE after sending, while the entry goes on naming the path under
  // OUT\IMG.
  EXPECT_TRUE(fs::exists(sys("LUMAREX/OUT/ARCHIVE/FX000001.001")));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].first, kAdler);
  EXPECT_EQ(messages_[0].second, "Fax an 030 1234567 gesendet, 1 S.");
}

TEST_F(EngineTest, OwnNumberDeliversIntoTheReceiveJournalWithAttachments) {
  // The digits after the hyphen pick the recipient: 20 is mapped to kBerg here and 99 to nobody,
  // so the second fax must end with owner 0.
  setExtension(*store_, "20", kBerg);
  writeBytes(sys("LUMAREX/RESOURCE/APPEND/PREISE.TXT"), "Preisliste 2027\r\n");
  writeBytes(
      sys("LUMAREX/RESOURCE/COVER/FIRMA.CVP"),
      "@@; Firmendeckblatt\r\nTelefax an @NAME@ (@NUMMER@)\r\nvon @ABSENDER@, @SEITEN@ Seiten\r\n");
  // Two list headers in one file give two jobs. The cover page prints @NAME@ and @NUMMER@, so the
  // pages differ per recipient and cannot be shared; compare the broadcast test, where no cover
  // page is used and a single fax serves all.
  std::string name = writeJob("@@NUMMERNLISTE " + pad30("0711 4711-20") + " |Berg@@\r\n" +
                              "@@NUMMERNLISTE " + pad30("0711 4711-99") + " |Zentrale@@\r\n" +
                              "@@ANLAGE PREISE.TXT@@\r\n@@CVP FIRMA.CVP@@\r\nHallo\r\n");
  engine_->takeJobFile(name);
  auto jobs = rows(api::kJobList);
  ASSERT_EQ(jobs.size(), 2u);
  // The attachment does not count as a page, since PREISE.TXT travels as a file of its own.
  EXPECT_EQ(jobs[0].entry.pages(), 2);                          // cover page and text
  EXPECT_NE(jobs[0].entry.faxFile(), jobs[1].entry.faxFile());  // each cover names its recipient
  // At 2 s for dialling and 3 s a page, a two-page call takes 8 s. Even one after the other both
  // calls are over after 16 s, well inside the 30.
  runFor(30);
  auto received = rows(api::kReceiveJournal);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].owner, kBerg);  // by extension
  EXPECT_EQ(received[1].owner, 0u);     // the main number: left for manual distribution
  const api::JournalEntry& e = received[0].entry;
  EXPECT_EQ(e.csid(), "+49 711 4711 0");
  EXPECT_EQ(e.pages(), 2);
  // The attachment bit has to be set in the full entry and also in the short list line, which is
  // checked next, because the two are read separately.
  EXPECT_EQ(e.flags() & api::kFlagAttachments, api::kFlagAttachments);
  EXPECT_EQ(received[0].line.receiveFlags(), api::kFlagAttachments);
  EXPECT_EQ(received[0].line.pages(), 2);
  auto host = engine_->hostFaxPath(e.faxFile());
  ASSERT_TRUE(host);
  EXPECT_EQ(existingPages(*host).size(), 2u);
  // Attachments lie beside the received pages under the same name with its first two letters
  // replaced: FX00000A has BF00000A.000 as its directory and BF00000A.001 as its first attachment.
  std::string base = host->parent_path() / ("BF" + host->filename().string().substr(2));
  auto directory = readBytes(base + ".000");
  ASSERT_EQ(directory.size(), 208u);
  // Read as a C string, so the name at offset 59 must be followed by a zero byte inside the
  // directory.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&directory[59])), "PREISE.TXT");
  // The size of the attachment: "Preisliste 2027" has 15 characters, and CR LF make it 17. The
  // .001 file must have the same length, so nothing was converted or cut on the way.
  EXPECT_EQ(directory[77], 17);
  EXPECT_EQ(readBytes(base + ".001").size(), 17u);
  auto sent = rows(api::kSendJournal);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].entry.csid(), "+49 711 4711 0");
  EXPECT_EQ(sent[0].line.sendStatus(), 0);
}

// receive() is called directly, without a job or a call, to test the distribution alone. It gives
// a nonzero number for a stored fax and 0 with an error text for a refused one.
TEST_F(EngineTest, ReceivedFaxIsAssignedByTheCsidRule) {
  api::DistributionRecord rule;
  rule.setCsid("+49 89 555");
  rule.setStationName("Lieferant");
  rule.setRecipient(kVerkauf);
  // The recipient inside the rule decides who gets the fax. kBerg, passed alongside, must not
  // become the owner.
  faxapi::ServiceStore(*store_).storeRule(rule, kBerg);
  IncomingFax fax;
  fax.csid = "+49 89 555";
  fax.line = 3;
  fax.pages = engine_->renderText({"Lieferschein"});
  std::string error;
  ASSERT_NE(engine_->receive(fax, error), 0u) << error;
  // The same fax with a CSID that no rule names is still stored, but with owner 0 for manual
  // distribution.
  fax.csid = "+49 40 777";
  ASSERT_NE(engine_->receive(fax, error), 0u) << error;
  auto received = rows(api::kReceiveJournal);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].owner, kVerkauf);
  EXPECT_EQ(received[0].line.line(), 3);
  EXPECT_EQ(received[1].owner, 0u);
  // A fax without pages is refused before it can become a journal entry that points to nothing.
  fax.pages.clear();
  EXPECT_EQ(engine_->receive(fax, error), 0u);
  EXPECT_FALSE(error.empty());
}

TEST_F(EngineTest, BusyNumberIsRedialedThenFails) {
  // The pattern matches by its beginning, so the virtual line reports 0190 12345 as busy each time
  // it is dialled.
  setting("busy", "0190*");
  engine_->takeJobFile(writeJob("@@NUMMER 0190 12345@@\r\n@@MELDUNG 1@@\r\nText\r\n"));
  engine_->tick();
  // A busy call ends with the dialling, so 2 s are enough; no page time is added and no charges
  // arise.
  now_ += 2;
  engine_->tick();  // first attempt over: pending, job waits for the redial
  // While the redial is pending the fax stands in both lists: status 1 in the send journal and an
  // inactive job in the job list. Both have to agree, or the user would see a finished fax that is
  // dialled again.
  auto sent = rows(api::kSendJournal);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].line.sendStatus(), 1);
  EXPECT_EQ(sent[0].entry.errorClass(), 1);
  EXPECT_EQ(sent[0].entry.errorNumber(), 0x11);
  EXPECT_EQ(sent[0].entry.charges(), 0);
  auto jobs = rows(api::kJobList);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].line.jobFlags() & api::kJobActive, 0);
  // Long enough for the waits before both redials and for the calls themselves.
  runFor(600);
  EXPECT_TRUE(rows(api::kJobList).empty());
  sent = rows(api::kSendJournal);
  // Still one entry: the attempts update the pending row instead of adding a row each, and its
  // status goes from 1 to 2 at the end.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].line.sendStatus(), 2);
  EXPECT_EQ(sent[0].entry.attempts(), 3);  // the first and two redials
  // @@MELDUNG 1@@ reports the two postponed attempts, each with the time of the next try, and then
  // the final failure: 2 + 1 = 3 messages.
  ASSERT_EQ(messages_.size(), 3u);         // every outcome
  EXPECT_NE(messages_[0].second.find("besetzt, neu um"), std::string::npos);
  EXPECT_EQ(messages_[2].second, "Fax an 0190 12345 fehlgeschlagen: besetzt");
}

TEST_F(EngineTest, NoRedialMeansOneAttempt) {
  // The star may stand at either end: "*9999" matches the end of 0800 9999, and "555*" the
  // beginning of 555 1.
  setting("no_answer", "*9999");
  setting("line_error", "555*");
  engine_->takeJobFile(writeJob("@@NUMMER 0800 9999@@\r\n@@WIEDERHOLUNG 0@@\r\nText\r\n"));
  // Only this job asks for a notification. The one before has no @@MELDUNG@@ and must fail
  // silently.
  engine_->takeJobFile(
      writeJob("@@NUMMER 555 1@@\r\n@@WIEDERHOLUNG 0@@\r\n@@MELDUNG 2@@\r\nText\r\n"));
  runFor(60);
  auto sent = rows(api::kSendJournal);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].entry.attempts(), 1);
  // With @@WIEDERHOLUNG 0@@ the first failure is final, so the entry goes straight to status 2 and
  // never waits as pending.
  EXPECT_EQ(sent[0].line.sendStatus(), 2);
  EXPECT_EQ(sent[0].entry.errorNumber(), 0x12);
  EXPECT_EQ(sent[1].entry.errorClass(), 2);
  EXPECT_EQ(sent[1].entry.charges(), 12);  // a line error after the connection costs
  ASSERT_EQ(messages_.size(), 1u);         // only the job with a notification
  EXPECT_EQ(messages_[0].second, "Fax an 555 1 fehlgeschlagen: Leitungsfehler");
}

TEST_F(EngineTest, ScheduledAndCostOptimisedJobsWaitForTheirTime) {
  // The cheap period runs across midnight, from the evening into the next morning.
  setting("cheap_start", "18:00");
  setting("cheap_end", "07:00");
  // @@TERMIN@@ is written in local time and to the minute. The seconds are dropped, so the
  // appointment falls between 3541 and 3600 s from now.
  std::time_t t = static_cast<std::time_t>(now_ + 3600);
  std::tm local{};
  localtime_r(&t, &local);
  char when[32];
  std::snprintf(when, sizeof when, "%02d.%02d.%02d %02d:%02d", local.tm_mday, local.tm_mon + 1,
                local.tm_year % 100, local.tm_hour, local.tm_min);
  engine_->takeJobFile(
      writeJob(std::string("@@NUMMER 1@@\r\n@@TERMIN ") + when + "@@\r\nText\r\n"));
  engine_->takeJobFile(writeJob("@@NUMMER 2@@\r\n@@OPTIMIERT@@\r\nText\r\n"));
  auto jobs = rows(api::kJobList);
  ASSERT_EQ(jobs.size(), 2u);
  t = static_cast<std::time_t>(now_);
  localtime_r(&t, &local);
  // Because the period crosses midnight, the two conditions are joined with "or": 23 h passes the
  // first and 3 h the second, while 12 h passes neither. With "and" no hour would ever match.
  bool cheapNow = local.tm_hour >= 18 || local.tm_hour < 7;
  // Compared whole, not masked: a waiting job must carry the scheduled flag and nothing else.
  EXPECT_EQ(jobs[0].line.jobFlags(), api::kJobScheduled);
  EXPECT_EQ(jobs[1].line.jobFlags(), cheapNow ? 0 : api::kJobScheduled);
  // 3500 s ends before the earliest possible appointment at 3541 s. The 200 s further down lead to
  // 3700 s, past the latest one at 3600 s, with time left for the call.
  runFor(3500);
  EXPECT_EQ(rows(api::kSendJournal).size(), cheapNow ? 1u : 0u);
  runFor(200);
  EXPECT_EQ(rows(api::kSendJournal).size(), cheapNow ? 2u : 1u);
}

TEST_F(EngineTest, BroadcastListSendsToEveryRecipientOnTheLines) {
  // Lines starting with @@; or ; and empty lines are skipped, and the name after the bar may be
  // missing. Three recipients remain of the six lines.
  writeBytes(sys("LUMAREX/RESOURCE/DATA/KUNDEN.RND"),
             "@@; Kunden\r\n0301|Adler\r\n; gesperrt\r\n\r\n0302|Berg\r\n0303\r\n");
  engine_->takeJobFile(writeJob("@@RND KUNDEN.RND@@\r\n@@REF Rundschreiben@@\r\nText\r\n"));
  auto jobs = rows(api::kJobList);
  ASSERT_EQ(jobs.size(), 3u);
  EXPECT_EQ(jobs[0].entry.faxFile(), jobs[2].entry.faxFile());  // one fax for all
  // A single tick has to fill the free lines; the third job stays in the list until one of them is
  // released.
  engine_->tick();
  int active = 0;
  // The sum is the number of active jobs only as long as kJobActive has the value 1.
  for (const auto& job : rows(api::kJobList)) active += job.line.jobFlags() & api::kJobActive;
  EXPECT_EQ(active, 2);  // two lines
  runFor(60);
  auto sent = rows(api::kSendJournal);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].entry.number(), "0303");
  EXPECT_EQ(sent[2].entry.reference(), "Rundschreiben");
}

// Whatever is wrong with a job file, it must end as a visible entry in the send journal, leave the
// spool and create no job. Otherwise the sender would wait for a fax that never goes out.
TEST_F(EngineTest, BadJobFilesEndAsFaultyEntries) {
  // Stands outside the server volume. Its content is compared at the end to show that neither the
  // path in a header nor the link changed or removed it.
  fs::path outside = dir_.path() / "outside.txt";
  writeBytes(outside, "geheim");
  writeBytes(sys("LUMAREX/RESOURCE/DATA/LEER.RND"), "@@; leer\r\n");
  struct Case {
    std::string text;
    JobError error;
  };
  // These files all have a readable form or fail at the header; most fail only when the engine
  // looks up what they name. The last one climbs out of the volume with ".." and is answered like
  // a file that does not exist.
  std::vector<Case> cases = {
      {"Nur Text ohne Kopf\r\n", JobError::NoHeader},
      {"@@NUMMER 1@@\r\n@@CVP FEHLT.CVP@@\r\nText\r\n", JobError::MissingFile},
      {"@@NUMMER 1@@\r\n@@ANLAGE FEHLT.TXT@@\r\nText\r\n", JobError::MissingFile},
      {"@@RND LEER.RND@@\r\nText\r\n", JobError::BadNumber},
      {"@@NUMMER 1@@\r\n@@IMAGE FS1\\SYS:LUMAREX\\IN\\IMG\\FX0000FF@@\r\n", JobError::MissingFile},
      {"@@NUMMER 1@@\r\n@@IMAGE ..\\..\\..\\outside.txt@@\r\n", JobError::MissingFile},
  };
  // Taken one by one in this order, so entry i of the send journal belongs to case i.
  for (const Case& c : cases) engine_->takeJobFile(writeJob(c.text));
  // A file nobody reserved, and a link pointing out of the volume.
  writeBytes(engine_->spoolDir() / "ROGUE.JOB", "@@NUMMER 1@@\r\nText\r\n");
  // The owner of a job comes from the reservation. Without one there is nobody to send for, so the
  // file is refused although its content is in order, and its entry has owner 0.
  engine_->takeJobFile("ROGUE.JOB");
  // The link itself must be refused and removed without being followed; its target has to survive.
  fs::create_symlink(outside, engine_->spoolDir() / "LINK.JOB");
  engine_->takeJobFile("LINK.JOB");
  auto sent = rows(api::kSendJournal);
  // Six cases and the two unreserved files give eight entries.
  ASSERT_EQ(sent.size(), cases.size() + 2);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_TRUE(sent[i].faulty) << i;
    EXPECT_EQ(sent[i].line.sendStatus(), 2) << i;
    EXPECT_EQ(sent[i].entry.errorClass(), kJobFileErrorClass) << i;
    EXPECT_EQ(sent[i].entry.errorNumber(), static_cast<uint16_t>(cases[i].error))
        << i << " " << sent[i].entry.reference();
    // The reference field of a faulty entry carries a text, so the user's list has something to
    // show.
    EXPECT_FALSE(sent[i].entry.reference().empty());
    EXPECT_EQ(sent[i].owner, kAdler);
  }
  EXPECT_EQ(sent[cases.size()].entry.errorNumber(), static_cast<uint16_t>(JobError::NoReservation));
  EXPECT_EQ(sent[cases.size()].owner, 0u);
  EXPECT_EQ(sent[cases.size() + 1].entry.errorNumber(),
            static_cast<uint16_t>(JobError::Unreadable));
  EXPECT_TRUE(rows(api::kJobList).empty());
  // If a refused file stayed here, each scan would refuse it again and add one more entry.
  EXPECT_TRUE(fs::is_empty(engine_->spoolDir()));
  auto kept = readBytes(outside);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "geheim");
  EXPECT_EQ(messages_.size(), cases.size());  // the owners are told; nobody for the rogue files
}

// An empty reserved file is normal for a while: the front end reserves first and writes later.
// Taking it too early would refuse a job that is still being written.
TEST_F(EngineTest, ReservedEmptyFileWaitsAndNothingIsTakenTwice) {
  std::string name = writeJob("");
  engine_->takeJobFile(name);
  EXPECT_TRUE(fs::exists(engine_->spoolDir() / name));
  EXPECT_TRUE(rows(api::kSendJournal).empty());
  // Filling the file under its reserved name is enough; the next scan picks it up without a
  // further call from the front end.
  writeBytes(engine_->spoolDir() / name, "@@NUMMER 1@@\r\nText\r\n");
  engine_->scanSpool();
  EXPECT_EQ(rows(api::kJobList).size(), 1u);
  // The same name once more (a copy put back): moved out, no second job.
  writeBytes(engine_->spoolDir() / name, "@@NUMMER 1@@\r\nText\r\n");
  engine_->takeJobFile(name);
  EXPECT_EQ(rows(api::kJobList).size(), 1u);
  EXPECT_FALSE(fs::exists(engine_->spoolDir() / name));
  // A reservation left empty for a day has been given up: refused as empty.
  std::string abandoned = writeJob("");
  // Moving on by exactly the lifetime must be enough, so the limit itself already counts as
  // expired.
  now_ += kReservationLifetime;
  engine_->scanSpool();
  auto sent = rows(api::kSendJournal);
  // Just one entry: the repeated copy above was moved out without a faulty entry, and the accepted
  // job is still in the job list because no tick has run.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].entry.errorNumber(), static_cast<uint16_t>(JobError::Empty));
  EXPECT_FALSE(fs::exists(engine_->spoolDir() / abandoned));
}

// @@IMAGE@@ sends an existing fax again. The right to do so depends on the user who reserved the
// job file, not on whether the image exists.
TEST_F(EngineTest, ResendOfAnImageTheUserMayRead) {
  engine_->takeJobFile(writeJob("@@NUMMER 1@@\r\nText\r\n"));
  runFor(30);
  std::string image = rows(api::kSendJournal)[0].entry.faxFile();
  engine_->takeJobFile(writeJob("@@NUMMER 2@@\r\n@@IMAGE " + image + "@@\r\n"));
  // Same image, but reserved by kBerg, who has no right to kAdler's fax.
  engine_->takeJobFile(writeJob("@@NUMMER 3@@\r\n@@IMAGE " + image + "@@\r\n", kBerg));
  auto jobs = rows(api::kJobList);
  ASSERT_EQ(jobs.size(), 1u);
  // The new job points to the existing image and gets no copy of its own.
  EXPECT_EQ(jobs[0].entry.faxFile(), image);
  auto sent = rows(api::kSendJournal);
  // The first sending and the refused request; kAdler's new job has not been called yet.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].owner, kBerg);
  EXPECT_EQ(sent[1].entry.errorNumber(), static_cast<uint16_t>(JobError::NotPermitted));
}

// The rows are changed in the store behind the engine's back, as another program part would do.
// The engine must therefore heed their present state when it starts calls and not rely on what it
// knew when it took the files.
TEST_F(EngineTest, CancelledAndPausedJobsAreNotSent) {
  engine_->takeJobFile(writeJob("@@NUMMER 1@@\r\nText\r\n"));
  engine_->takeJobFile(writeJob("@@NUMMER 2@@\r\nText\r\n"));
  faxapi::JournalStore journals(*store_);
  auto first = journals.find(api::kJobList, 1);
  first->deleted = true;
  journals.update(*first);
  auto second = journals.find(api::kJobList, 2);
  // Set as the only flag. Clearing it below makes the job ready again without a new job file.
  second->entry.setFlags(api::kJobPaused);
  journals.update(*second);
  runFor(60);
  EXPECT_TRUE(rows(api::kSendJournal).empty());
  second->entry.setFlags(0);
  journals.update(*second);
  runFor(60);
  // Job 2 goes out once resumed; job 1 stays deleted, however much time passes.
  EXPECT_EQ(rows(api::kSendJournal).size(), 1u);
}

// A row can reach the job list without a job file, for example when an entry is forwarded. The
// engine has to find such rows itself and take the pages from the fax they name.
TEST_F(EngineTest, ForwardedEntryIsAdoptedAndARestartResumesCalls) {
  engine_->takeJobFile(writeJob("@@NUMMER 1@@\r\nText\r\n"));
  runFor(30);
  faxapi::JournalRow forward;
  forward.kind = api::kJobList;
  forward.owner = kAdler;
  forward.final = false;
  forward.entry.setNumber("0815");
  forward.entry.setFaxFile(rows(api::kSendJournal)[0].entry.faxFile());
  faxapi::JournalStore(*store_).add(forward);
  faxapi::JournalRow lost = forward;  // its fax has no pages: it waits to be cancelled
  lost.entry.setFaxFile("FS1\\SYS:LUMAREX\\IN\\IMG\\FX0000EE");
  faxapi::JournalStore(*store_).add(lost);
  engine_->tick();  // adopted and on a line
  EXPECT_EQ(rows(api::kJobList)[0].line.jobFlags() & api::kJobActive, api::kJobActive);
  // start() is called on the running engine while the call is under way. The call is lost, so the
  // active flag must go; if it stayed, the job would look busy and never be dialled again.
  ASSERT_EQ(engine_->start(), "");  // as after a restart
  EXPECT_EQ(rows(api::kJobList)[0].line.jobFlags() & api::kJobActive, 0);
  runFor(30);
  auto sent = rows(api::kSendJournal);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].entry.number(), "0815");
  // The interrupted call counts as an attempt, so the successful one is the second.
  EXPECT_EQ(sent[1].entry.attempts(), 2);
  // The row without pages neither fails nor vanishes, and it must not hold up the job beside it.
  auto waiting = rows(api::kJobList);
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0].entry.faxFile(), "FS1\\SYS:LUMAREX\\IN\\IMG\\FX0000EE");
}

TEST_F(EngineTest, PrintRequestsRunTheirFilter) {
  engine_->takeJobFile(writeJob("@@NUMMER 1@@\r\nText\r\n"));
  runFor(30);
  faxapi::ServiceStore service(*store_);
  service.addFilter(0, "PDF");
  service.addFilter(1, "PCX");
  service.addFilter(2, "HP LaserJet");
  // The last two arguments are the entry number and the filter number. The missing printer is
  // asked for first, so its message stands third from the end, before those for PDF and PCX.
  service.addPrintRequest(kAdler, api::kSendJournal, 1, 2);
  service.addPrintRequest(kAdler, api::kSendJournal, 1, 0);
  service.addPrintRequest(kAdler, api::kSendJournal, 1, 1);
  engine_->tick();
  // S stands for the send journal, followed by the entry number in five digits. PCX holds one page
  // per file and adds two digits for the page: S00001 and 01.
  EXPECT_TRUE(fs::exists(sys("LUMAREX/OUT/PRINT/S00001.PDF")));
  EXPECT_TRUE(fs::exists(sys("LUMAREX/OUT/PRINT/S0000101.PCX")));
  EXPECT_EQ(messages_.back().second, "Druck fertig: S0000101.PCX");
  // The requests are not deleted once done, so the engine has to remember which ones it has
  // carried out. A second tick without new messages proves that.
  size_t told = messages_.size();
  engine_->tick();  // each request is carried out once; the requests themselves stay
  EXPECT_EQ(messages_.size(), told);
  EXPECT_EQ(service.printRequests(), 3);
  EXPECT_EQ(messages_[messages_.size() - 3].second, "Druck: Filter HP LaserJet nicht vorhanden");
}

}  // namespace
}  // namespace lx::jobs::test

namespace lx::jobs::test {
namespace {

// Fax names come from journal rows and job files, so they are mapped to host paths only in one
// exact form: the volume, IN\IMG or OUT\IMG, and a bare fax name. Lower case is accepted and
// turned into upper case, since host file names may be case-sensitive.
TEST_F(EngineTest, FaxFileNamesResolveOnlyInsideTheFaxDirectories) {
  EXPECT_EQ(engine_->hostFaxPath("FS1\\SYS:LUMAREX\\IN\\IMG\\FX00002A"),
            sys("LUMAREX/IN/IMG/FX00002A"));
  EXPECT_EQ(engine_->hostFaxPath("FS1\\SYS:LUMAREX\\OUT\\IMG\\fx000001"),
            sys("LUMAREX/OUT/IMG/FX000001"));
  // In turn: a name without a directory, a directory that holds no faxes, a climb with "..", a
  // host path, a name that already has its page suffix, and nothing at all.
  for (const char* bad : {"FX000001", "FS1\\SYS:LUMAREX\\RESOURCE\\APPEND\\FX000001",
                          "FS1\\SYS:LUMAREX\\IN\\IMG\\..\\..\\..\\..\\ETC", "/etc/passwd",
                          "FS1\\SYS:LUMAREX\\IN\\IMG\\FX000001.001", ""})
    EXPECT_FALSE(engine_->hostFaxPath(bad)) << bad;
}

}  // namespace
}  // namespace lx::jobs::test
