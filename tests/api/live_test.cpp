// Every request of the catalogue against a real lxserver on loopback, through the
// client functions, with the reply fields the callers rely on.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <set>

#include "frontend/api/catalogue.h"
#include "frontend/api/connection.h"
#include "frontend/api/server_lookup.h"
#include "live_server.h"
#include "server/core/bindery.h"
#include "server/faxapi/journal_store.h"
#include "server/faxapi/schema.h"
#include "server/faxapi/service_store.h"
#include "server/store/store.h"

namespace lx::api {
namespace {

using test::LiveServer;
using test::Station;

// One server serves the whole suite, while each test gets a station and session of its own. What a
// test leaves in the store is seen by the later ones, so new tests should compare with a count
// taken before or remove their entries. JournalListsRecordsAndActions expects exact counts in the
// send journal and the job list, so nothing may be left there before it runs.
class Live : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new LiveServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    // The order matters: the station installs the driver and shell, the login gives access to the
    // file server, Connect finds the fax server by name, and the session is opened on that
    // connection.
    station_.emplace(server_->address(ipx::kFileServerSocket));
    ASSERT_TRUE(station_->login(LiveServer::kUser, test::kPassword));
    ASSERT_TRUE(Connect(LiveServer::kFaxName));
    ASSERT_TRUE(OpenSession());
    WhoAmIReply me = WhoAmI();
    user_ = me.userId;
    ASSERT_EQ(me.name, "DEMO");
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when an ASSERT in SetUp failed, so there may be no connection
    // yet. The session is closed while the station still exists, because its destructor removes
    // the driver.
    if (connection().ipx) CloseSession();
    station_.reset();
  }
  // Adds a journal entry owned by the test's user straight to the server's store.
  uint32_t addEntry(uint16_t kind, std::string number, std::string csid = "") {
    // Opens the database beside the running server and closes it again on return, before the test
    // sends its next request.
    auto store = server::Store::open(server_->storeFile(), false);
    faxapi::JournalRow row;
    row.kind = kind;
    row.owner = user_;
    // Entries of the job list are still open; those of the journals are finished.
    row.final = kind != kJobList;
    row.created = std::time(nullptr);
    row.entry.setOwner(user_);
    row.entry.setNumber(number);
    row.entry.setCsid(csid);
    row.entry.setPages(1);
    row.entry.setFaxFile("FS1\\SYS:LUMAREX\\IN\\IMG\\FX000001");
    return faxapi::JournalStore(*store).add(row);
  }

  static LiveServer* server_;
  std::optional<Station> station_;
  uint32_t user_ = 0;
};
LiveServer* Live::server_ = nullptr;

TEST_F(Live, SessionUserAndRights) {
  uint16_t socket = connection().localSocket;
  EXPECT_GE(socket, 0x6000);  // the session moved the client to a socket of its own
  EXPECT_LE(socket, 0x6FFF);
  // Bytes 10 and 11 of an IPX address are the socket, high byte first, after 4 bytes of network
  // and 6 of node. The session uses the same socket number at both ends.
  EXPECT_EQ(ipx::readBe16(&connection().serverAddress[10]), socket);
  EXPECT_NE(user_, 0u);
  EXPECT_EQ(GetUserId(), user_);
  EXPECT_EQ(GetUserRights(), kRightDistribute | kRightConsole);
  EXPECT_EQ(GetPhoneBookName(user_), "DEMO");
  // For this id the name comes back as the single byte 2, not as an empty string.
  EXPECT_EQ(GetPhoneBookName(0x7FFFFFF0), "\x02");
  EXPECT_EQ(ListFaxServers(), std::vector<std::string>{"LUMAREX"});
  EXPECT_EQ(SingleFaxServer(), "LUMAREX");
}

TEST_F(Live, PhoneBookRoundTrip) {
  PhoneBookEntry entry;
  entry.setName("Zentrale");
  entry.setNumber("030 1234");
  uint16_t before = CountPhoneBookEntries(user_);
  AddPhoneBookEntry(user_, entry);
  EXPECT_EQ(CountPhoneBookEntries(user_), before + 1);
  // Only the name is set; the lookup fills in the rest of the same record, which is then changed
  // and sent back as the update.
  PhoneBookEntry key;
  key.setName("Zentrale");
  FindPhoneBookEntry(user_, key);
  EXPECT_EQ(key.number(), "030 1234");
  key.setNumber("030 9999");
  UpdatePhoneBookEntry(user_, key);
  PhoneBookEntry read;
  // Index 0 is this entry only as long as the user's book was empty before the test.
  ReadPhoneBookEntry(user_, 0, read);
  EXPECT_EQ(read.number(), "030 9999");
  DeletePhoneBookEntry(user_, read);
  EXPECT_EQ(CountPhoneBookEntries(user_), before);
  ScanRecord scan;
  // kNoObject starts a scan from the beginning, and a non-zero end flag closes it.
  scan.setObjectId(kNoObject);
  NextPhoneBook(scan);
  EXPECT_NE(scan.endFlag(), 0u);  // no shared books on a fresh server
}

TEST_F(Live, JournalListsRecordsAndActions) {
  uint32_t sent = addEntry(kSendJournal, "0815");
  uint32_t job = addEntry(kJobList, "4711");
  uint32_t stamp = 0;
  // The first poll only brings the stamp up to date, so its result is not checked. The second must
  // then find nothing new.
  PollJournalChange(stamp);
  EXPECT_FALSE(PollJournalChange(stamp));

  uint32_t cursor = 0;
  std::array<uint16_t, 256> numbers{};
  EntryNumbersReply page = ReadEntryNumbers(kSendJournal, 3, cursor, numbers);
  EXPECT_EQ(page.total, 1u);
  ASSERT_EQ(page.count, 1);
  EXPECT_EQ(numbers[0], sent);
  // The cursor was moved on by the call before, so nothing is left to read. Setting it to 0 starts
  // the list again, as done further down.
  EXPECT_EQ(ReadEntryNumbers(kSendJournal, 3, cursor, numbers).count, 0);

  JournalListRecord line;
  ReadListLine(kSendJournal, sent, line);
  EXPECT_EQ(line.column1(), "0815");
  JournalEntry entry;
  ReadEntryRecord(kSendJournal, sent, entry);
  EXPECT_EQ(entry.number(), "0815");
  EXPECT_EQ(entry.owner(), user_);
  // Ten characters in all: three dots and the last seven of the path.
  EXPECT_EQ(DisplayFileName(10, entry.faxFile()), "...X000001");

  EXPECT_EQ(PauseJob(job), 0);
  ReadListLine(kJobList, job, line);
  EXPECT_EQ(line.jobFlags(), kJobPaused);
  entry.setNumber("0301234");
  // Forwarding makes a new job from the record, so the list grows from one entry to two.
  ForwardEntry(entry);
  cursor = 0;
  EXPECT_EQ(ReadEntryNumbers(kJobList, 3, cursor, numbers).count, 2);
  CancelJob(job);
  DeleteEntry(kSendJournal, sent);
  // The stamp dates from before the pause, the forwarding, the cancelling and the deletion.
  EXPECT_TRUE(PollJournalChange(stamp));
  cursor = 0;
  EXPECT_EQ(ReadEntryNumbers(kSendJournal, 3, cursor, numbers).count, 0);
  cursor = 0;
  // Deleting only marks the entry; with the filter bit it is still listed.
  EXPECT_EQ(ReadEntryNumbers(kSendJournal, 3 | kFilterDeleted, cursor, numbers).count, 1);
}

// The same change asked for twice in a row is carried out twice: each request has a
// number of its own, so the second is no retransmission of the first.
TEST_F(Live, DeliberateRepeatsAreCarriedOutEach) {
  uint32_t job = addEntry(kJobList, "4712");
  EXPECT_EQ(PauseJob(job), 0);
  // The same request switches the pause on and off. Were it taken for a retransmission, the job
  // would still be paused here.
  EXPECT_EQ(PauseJob(job), 0);  // resumes
  JournalListRecord line;
  ReadListLine(kJobList, job, line);
  EXPECT_EQ(line.jobFlags() & kJobPaused, 0);
  EXPECT_EQ(PauseJob(job), 0);
  ReadListLine(kJobList, job, line);
  EXPECT_EQ(line.jobFlags() & kJobPaused, kJobPaused);

  uint16_t before = CountPhoneBookEntries(user_);
  PhoneBookEntry entry;
  entry.setName("Zweimal");
  entry.setNumber("0301111");
  AddPhoneBookEntry(user_, entry);
  AddPhoneBookEntry(user_, entry);
  // Equal entries are kept side by side, not merged.
  EXPECT_EQ(CountPhoneBookEntries(user_), before + 2);
}

TEST_F(Live, DistributionRulesAndRecipients) {
  uint32_t received = addEntry(kReceiveJournal, "", "+49 30 555");
  JournalEntry entry;
  ReadEntryRecord(kReceiveJournal, received, entry);
  DistributionRecord record;
  LookupDistributionRule(entry, record);
  // No rule is stored for this sender yet, which shows as an empty station name.
  EXPECT_EQ(record.stationName(), "");

  std::vector<std::pair<uint32_t, std::string>> users;
  ScanRecord scan;
  scan.setObjectId(kNoObject);
  // The flag is tested after each fetch, so the record that reports the end is not taken for a
  // user. The scan record carries the position from one call to the next.
  for (NextPlainTarget(scan); !scan.endFlag(); NextPlainTarget(scan))
    users.emplace_back(scan.objectId(), scan.name());
  EXPECT_NE(std::find(users.begin(), users.end(), std::make_pair(user_, std::string("DEMO"))),
            users.end());
  ScanRecord groups;
  groups.setObjectId(kNoObject);
  NextBracketedTarget(groups);  // a fresh server may have none; the scan must end
  // The limit of 50 turns a scan that never ends into a failed check instead of a hanging test.
  for (int i = 0; i < 50 && !groups.endFlag(); ++i) NextBracketedTarget(groups);
  EXPECT_NE(groups.endFlag(), 0u);

  // The rule is found again through the sender's id, so this must be the one given to the received
  // entry above.
  record.setCsid("+49 30 555");
  record.setStationName("Zentrale");
  record.setRecipient(user_);
  StoreDistributionRule(record);
  DistributionRecord found;
  LookupDistributionRule(entry, found);
  EXPECT_EQ(found.stationName(), "Zentrale");
  EXPECT_EQ(found.recipient(), user_);
  DistributeEntry(kReceiveJournal, received, found);
  ReadEntryRecord(kReceiveJournal, received, entry);
  EXPECT_EQ(entry.owner(), user_);
}

TEST_F(Live, FilesOnTheVolume) {
  PathBuffer path{};
  GetJobFilePath(path);
  uint32_t number = ReserveJobFile(path);
  EXPECT_GT(number, 0u);
  // ReserveJobFile leaves a length byte followed by the text, whereas GetServerDirectory below
  // fills the same buffer with a zero-terminated string from its first byte.
  std::string name(reinterpret_cast<const char*>(&path[1]), path[0]);
  EXPECT_EQ(name.rfind("FS1\\SYS:LUMAREX\\OUT\\API\\J", 0), 0u) << name;
  std::string file = name.substr(name.rfind('\\') + 1);
  // SYS: on the file server is the SYS directory below the data directory, so the reserved file
  // can be checked on the disk.
  EXPECT_TRUE(std::filesystem::exists(server_->sysVolume() / "LUMAREX" / "OUT" / "API" / file));

  GetServerDirectory(kCoverPageDirectory, path);
  EXPECT_STREQ(reinterpret_cast<const char*>(path.data()), "FS1\\SYS:LUMAREX\\RESOURCE\\COVER\\");

  auto append = server_->sysVolume() / "LUMAREX" / "RESOURCE" / "APPEND";
  std::filesystem::create_directories(append);
  std::ofstream(append / "AGB.TXT") << "x";
  std::ofstream(append / "PREISE.PDF") << "x";
  uint32_t cursor = 0;
  std::set<std::string> names;
  // The names come in portions; the cursor carries the position and an empty text ends the list.
  for (std::string text = ReadAttachmentNames(cursor); !text.empty();
       text = ReadAttachmentNames(cursor))
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
      // In "A\nB\n" the first name runs from 0 to 1 and the second from 2 to 3. Empty lines are
      // skipped.
      end = text.find('\n', at);
      if (end > at) names.insert(text.substr(at, end - at));
    }
  EXPECT_EQ(names, (std::set<std::string>{"AGB.TXT", "PREISE.PDF"}));
}

TEST_F(Live, PrinterFiltersAndPrint) {
  {
    // The inner block closes the store before the client asks the server for the filter.
    auto store = server::Store::open(server_->storeFile(), false);
    faxapi::ServiceStore(*store).addFilter(0, "HP LaserJet");
  }
  uint32_t cursor = 0;
  std::array<uint8_t, kFilterReplySize> buffer{};
  ASSERT_EQ(ReadPrinterFilters(cursor, buffer), 1);
  PrinterFilterRecord filter;
  // The reply is a plain byte buffer; the first record is copied out of its start.
  filter.copyFrom(buffer.data(), filter.kSize);
  EXPECT_EQ(filter.name(), "HP LaserJet");
  EXPECT_EQ(ReadPrinterFilters(cursor, buffer), 0);
  uint32_t received = addEntry(kReceiveJournal, "0815");
  JournalEntry entry;
  ReadEntryRecord(kReceiveJournal, received, entry);
  PrintWithFilter(filter.filterNumber(), entry);
  // Opened after the print request, to read what the server has recorded by then.
  auto store = server::Store::open(server_->storeFile(), false);
  EXPECT_EQ(faxapi::ServiceStore(*store).printRequests(), 1);
}

TEST_F(Live, ConsoleBlocks) {
  std::array<uint8_t, kConsoleBlockSize> screen{};
  ConsoleReply first = ConsoleExchange(0, 0, screen);
  EXPECT_EQ(first.length, kConsoleBlockSize);
  EXPECT_EQ(first.status & kConsoleEnd, 0);
  // The screen holds pairs of character and attribute, so 160 bytes are one row of 80 cells.
  // Attributes stand between the letters, which is why a single letter is searched for and not a
  // word.
  std::string title(reinterpret_cast<const char*>(screen.data()), 160);
  EXPECT_NE(title.find("L"), std::string::npos);
  EXPECT_EQ(screen[1], 0x70);  // the title line's attribute
  EXPECT_EQ(ConsoleExchange(8, 0x0141, screen).length, 160);
}

// Uses a server of its own, since it needs a special fax name and adds a second fax server that
// would disturb the shared one.
TEST(LiveLookup, ServerNameIsCutTo47CharactersBeforeTheLookup) {
  std::string name47 = "FAXSERVER_MIT_EINEM_SEHR_LANGEN_NAMEN_0123456789";
  // The literal has 48 characters; this drops the final 9.
  name47.resize(47);
  LiveServer server(name47);
  Station station(server.address(ipx::kFileServerSocket));
  ASSERT_TRUE(station.login(LiveServer::kUser, test::kPassword));
  EXPECT_EQ(SingleFaxServer(), name47);
  // Cut to 47 characters, the longer name equals the server's and is found.
  EXPECT_TRUE(Connect(name47 + "_UND_MEHR"));
  EXPECT_EQ(connection().serverName, name47);
  // The default name is not in use on this server, so the lookup fails.
  EXPECT_FALSE(Connect("LUMAREX"));

  // With a second fax server object the single-name form has no answer.
  {
    auto store = server::Store::open(server.storeFile(), false);
    // Only the bindery entry counts here; the test never contacts that address.
    server::Bindery(*store).advertise(server::kTypeFaxApi, "ZWEITER", server.address(0x8512));
  }
  EXPECT_EQ(ListFaxServers(), (std::vector<std::string>{name47, "ZWEITER"}));
  EXPECT_EQ(SingleFaxServer(), "");
}

}  // namespace
}  // namespace lx::api
