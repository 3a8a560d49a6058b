// Journal requests of the fax API: entry numbers with filters and rights, list lines,
// records, delete, cancel, pause, forward and the change stamp.
#include "fax_api_fixture.h"

namespace lx::faxapi::test {
namespace {

using api::FaxPacket;

// Each number is two bytes, low byte first: 0x2C 0x01 gives 0x012C, that is 300. The reply's count
// says how many pairs to read.
std::vector<uint16_t> numbersOf(const FaxPacket& reply) {
  std::vector<uint16_t> numbers;
  for (size_t i = 0; i < reply.count(); ++i)
    numbers.push_back(
        static_cast<uint16_t>(reply.payload()[2 * i] | reply.payload()[2 * i + 1] << 8));
  return numbers;
}

class JournalTest : public FaxApiTest {
 protected:
  // Cursor 0 starts at the beginning; for a further page the caller passes next() of the previous
  // reply. The cursor is set as both start and position.
  FaxPacket entryNumbers(uint16_t kind, uint16_t filter, uint32_t cursor = 0,
                         uint32_t user = kAlice) {
    FaxPacket rq = request(32, kind, user);
    rq.setFilter(filter);
    rq.setStart(cursor);
    rq.setPosition(cursor);
    return call(rq, user);
  }
};

// Bit 1 selects faulty entries and bit 2 faultless ones. Bit 4 leaves out those not yet final, bit
// 8 adds deleted ones, and bit 16 adds those of other users. With 2 | 4 only the first entry
// remains, since the pending one is faultless but not final.
TEST_F(JournalTest, FilterBitsSelectEntries) {
  uint32_t ok = addEntry(api::kSendJournal, kAlice);
  uint32_t faulty = addEntry(api::kSendJournal, kAlice, true);
  uint32_t pending = addEntry(api::kSendJournal, kAlice, false, false);
  uint32_t bobs = addEntry(api::kSendJournal, kBob);
  uint32_t deleted = addEntry(api::kSendJournal, kAlice);
  // Deleting only marks the entry, which is why filter 2 | 8 below can still list it.
  FaxPacket del = request(8, api::kSendJournal);
  del.setPosition(deleted);
  EXPECT_EQ(call(del).status(), kStatusOk);

  struct Case {
    uint16_t filter;
    std::vector<uint16_t> expected;
  };
  auto n = [](uint32_t v) { return static_cast<uint16_t>(v); };
  // The results are compared in the order in which the entries were added. Filter 0 has neither
  // bit 1 nor bit 2 and so selects nothing.
  for (const Case& c : std::vector<Case>{
           {1, {n(faulty)}},
           {2, {n(ok), n(pending)}},
           {3, {n(ok), n(faulty), n(pending)}},
           {2 | 4, {n(ok)}},
           {2 | 8, {n(ok), n(pending), n(deleted)}},
           {3 | 16, {n(ok), n(faulty), n(pending)}},  // bit 16 needs the console right
           {0, {}},
       }) {
    FaxPacket reply = entryNumbers(api::kSendJournal, c.filter);
    EXPECT_EQ(numbersOf(reply), c.expected) << "filter " << c.filter;
    EXPECT_EQ(reply.result32(), c.expected.size()) << "filter " << c.filter;
    EXPECT_EQ(reply.length(), 2 * c.expected.size());
  }
  // The same filter now brings Bob's entry too, while the deleted one stays out because bit 8 is
  // not set.
  directory_.rights_[kAlice] = api::kRightConsole;
  EXPECT_EQ(numbersOf(entryNumbers(api::kSendJournal, 3 | 16)),
            (std::vector<uint16_t>{n(ok), n(faulty), n(pending), n(bobs)}));
}

TEST_F(JournalTest, EntryNumbersComeInPagesWithCursorAndTotal) {
  // One transaction around all 300 inserts spares a commit for each of them.
  server::Transaction tx(*store_);
  for (int i = 0; i < 300; ++i) addEntry(api::kReceiveJournal, kAlice);
  tx.commit();
  FaxPacket first = entryNumbers(api::kReceiveJournal, 3);
  // A page holds at most 256 numbers of two bytes, hence length 512, while result32 gives the
  // total over all pages. The second page has the remaining 300 - 256 = 44 and starts at number
  // 257.
  EXPECT_EQ(first.count(), 256);
  EXPECT_EQ(first.result32(), 300u);
  EXPECT_EQ(first.length(), 512);
  FaxPacket second = entryNumbers(api::kReceiveJournal, 3, first.next());
  EXPECT_EQ(second.count(), 44);
  EXPECT_EQ(numbersOf(second).front(), 257);
  // A cursor behind the last entry gives an empty page, which is how a client sees the end.
  FaxPacket third = entryNumbers(api::kReceiveJournal, 3, second.next());
  EXPECT_EQ(third.count(), 0);
}

// The entry belongs to the group itself. The fixture's directory has only Bob in SALES, so Alice
// must not see it.
TEST_F(JournalTest, GroupMembersSeeTheGroupsEntries) {
  uint32_t groups = addEntry(api::kReceiveJournal, kSales);
  EXPECT_EQ(numbersOf(entryNumbers(api::kReceiveJournal, 3, 0, kBob)),
            std::vector<uint16_t>{static_cast<uint16_t>(groups)});
  EXPECT_TRUE(numbersOf(entryNumbers(api::kReceiveJournal, 3, 0, kAlice)).empty());
}

TEST_F(JournalTest, RecordAndListLineOnlyForEntriesTheUserMaySee) {
  uint32_t mine = addEntry(api::kSendJournal, kAlice, false, true, "040123456");
  uint32_t bobs = addEntry(api::kSendJournal, kBob);
  FaxPacket rq = request(7, api::kSendJournal);
  rq.setPosition(mine);
  FaxPacket reply = call(rq);
  EXPECT_EQ(reply.length(), 334);
  auto entry = replyRecord<api::JournalEntry>(reply);
  EXPECT_EQ(entry.number(), "040123456");
  EXPECT_EQ(entry.owner(), kAlice);

  rq = request(31, api::kSendJournal);
  rq.setPosition(0x10000 | mine);  // 16 bits of it count
  reply = call(rq);
  EXPECT_EQ(reply.length(), 273);
  auto line = replyRecord<api::JournalListRecord>(reply);
  EXPECT_EQ(line.column1(), "040123456");
  EXPECT_EQ(line.column3(), "Angebot");
  EXPECT_EQ(line.sendStatus(), 0);

  // An entry of another user is denied with an empty payload, whereas a number that does not exist
  // fails with a different status.
  rq.setPosition(bobs);
  reply = call(rq);
  EXPECT_EQ(reply.status(), kStatusDenied);
  EXPECT_EQ(reply.length(), 0);
  rq.setPosition(999);
  EXPECT_EQ(call(rq).status(), kStatusFailed);
}

// The poll reply carries the change stamp in next(). Sent back as the position, it gives status 0
// as long as nothing has changed; after the delete the same poll gives another status and a new
// stamp.
TEST_F(JournalTest, DeleteMovesTheStampAndPollSeesIt) {
  uint32_t entry = addEntry(api::kReceiveJournal, kAlice);
  FaxPacket poll = request(89);
  FaxPacket first = call(poll);
  poll.setPosition(first.next());
  EXPECT_EQ(call(poll).status(), 0);
  FaxPacket del = request(8, api::kReceiveJournal);
  del.setPosition(entry);
  call(del);
  FaxPacket after = call(poll);
  EXPECT_NE(after.status(), 0);
  EXPECT_NE(after.next(), first.next());
  EXPECT_TRUE(numbersOf(entryNumbers(api::kReceiveJournal, 3)).empty());
}

TEST_F(JournalTest, PauseTogglesAndCancelRemovesAJob) {
  uint32_t job = addEntry(api::kJobList, kAlice, false, false);
  FaxPacket pause = request(11, api::kJobList);
  pause.setPosition(job);
  EXPECT_EQ(call(pause).status(), kStatusOk);
  EXPECT_EQ(api_->journals().find(api::kJobList, job)->line.jobFlags(), api::kJobPaused);
  // The same request again lifts the pause.
  call(pause);
  EXPECT_EQ(api_->journals().find(api::kJobList, job)->line.jobFlags(), 0);
  FaxPacket cancel = request(9, api::kJobList);
  cancel.setPosition(job);
  EXPECT_EQ(call(cancel).status(), kStatusOk);
  EXPECT_TRUE(numbersOf(entryNumbers(api::kJobList, 3)).empty());
  // The id in the packet must change together with the caller, or the answer would be a user
  // mismatch instead of a denial.
  cancel.setUserId(kBob);
  EXPECT_EQ(call(cancel, kBob).status(), kStatusDenied);
}

// Forwarding sends back the record that was read, with a new number. The job takes its fax file
// from the stored entry and belongs to the user who forwards.
TEST_F(JournalTest, ForwardMakesAJobWithTheStoredFaxFile) {
  uint32_t received = addEntry(api::kReceiveJournal, kAlice);
  FaxPacket read = request(7, api::kReceiveJournal);
  read.setPosition(received);
  auto entry = replyRecord<api::JournalEntry>(call(read));
  entry.setNumber("0301234");
  entry.setFaxFile("..\\..\\ETC\\PASSWD");  // a client's file name is never used
  FaxPacket forward = request(70);
  putData(forward, entry);
  EXPECT_EQ(call(forward).status(), kStatusOk);
  auto jobs = numbersOf(entryNumbers(api::kJobList, 3));
  // Must stop the test on failure, as jobs[0] is read next.
  ASSERT_EQ(jobs.size(), 1u);
  auto job = api_->journals().find(api::kJobList, jobs[0]);
  EXPECT_EQ(job->entry.number(), "0301234");
  EXPECT_EQ(job->entry.faxFile(), "FS1\\SYS:LUMAREX\\OUT\\IMG\\FX000001");
  EXPECT_EQ(job->owner, kAlice);
  // Bob cannot forward Alice's fax.
  forward.setUserId(kBob);
  EXPECT_EQ(call(forward, kBob).status(), kStatusDenied);
}

TEST_F(JournalTest, UserIdEchoMustBeTheCallersOwn) {
  uint32_t entry = addEntry(api::kSendJournal, kAlice);
  FaxPacket del = request(8, api::kSendJournal, kBob);  // claims Bob's id
  del.setPosition(entry);
  EXPECT_EQ(call(del, kAlice).status(), kStatusUserMismatch);
  // The mismatch has to be found before the function runs, so the entry is still not deleted.
  EXPECT_FALSE(api_->journals().find(api::kSendJournal, entry)->deleted);
  // Requests that do not carry the id are not checked; 81 goes with 0.
  FaxPacket who = request(81, 0, 0);
  FaxPacket reply = call(who);
  EXPECT_EQ(reply.status(), kStatusOk);
  EXPECT_EQ(replyRecord<api::ByteRecord<81>>(reply).pstr(0, 80), "ALICE");
}

// The client tells a late answer to an earlier request by the number it echoes.
TEST_F(JournalTest, ReplyEchoesTheRequestNumber) {
  FaxPacket rights = request(87);
  rights.setRequestNumber(0x12345678);
  EXPECT_EQ(call(rights).requestNumber(), 0x12345678u);
  // A refused request must carry its number back as well, both here and from refuse(), which works
  // without a caller.
  FaxPacket wrongId = request(87, 0, kBob);
  wrongId.setRequestNumber(0x9ABCDEF0);
  FaxPacket refused = call(wrongId, kAlice);
  EXPECT_EQ(refused.status(), kStatusUserMismatch);
  EXPECT_EQ(refused.requestNumber(), 0x9ABCDEF0u);
  FaxPacket noLogin;
  FaxApi::refuse(std::span<const uint8_t>(rights.data() + api::kIpxHeaderSize,
                                          api::kPacketSize - api::kIpxHeaderSize),
                 noLogin);
  EXPECT_EQ(noLogin.requestNumber(), 0x12345678u);
}

// 99 is no known function; 32 is known, but 15 is not a kind of journal.
TEST_F(JournalTest, UnknownFunctionAndKindAreRefused) {
  EXPECT_EQ(call(request(99)).status(), kStatusBadRequest);
  EXPECT_EQ(call(request(32, 15)).status(), kStatusBadRequest);
}

}  // namespace
}  // namespace lx::faxapi::test
