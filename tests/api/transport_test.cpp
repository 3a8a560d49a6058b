// The request transport on the virtual clock: timeout, retransmissions, the exit code,
// the session socket and the fields a request leaves as the previous one set them.
#include <gtest/gtest.h>

#include "fake_server.h"
#include "frontend/api/catalogue.h"
#include "frontend/api/connection.h"

namespace lx::api {
namespace {

using test::ClientRig;
using test::FakeServer;
using test::ProgramExit;
using test::replyTo;

// Client calls go through the shared connection() to a fake server that records each request and
// answers through a function set by the test. ClientRig connects the two and supplies the ticks,
// and a ProgramExit exception carries the exit code out of a call that gets no reply. The request
// and reply buffers of the connection keep their contents between calls, so what a request carries
// can depend on the calls before it. Many checks below therefore rely on the order of the calls.
constexpr uint16_t kServerSocket = 0x8511;
constexpr uint32_t kUser = 0x0300002A;

// 12 ticks give 20 * 12 = 240, while 5 ticks would give 100 and are raised to 200. 3276 is the
// largest value whose product, 65520, still fits into 16 bits.
TEST(TransportTimeout, TwentyTimesTheTransportTimeButAtLeast200Ticks) {
  EXPECT_EQ(timeoutFor(1), 200);
  EXPECT_EQ(timeoutFor(5), 200);
  EXPECT_EQ(timeoutFor(10), 200);
  EXPECT_EQ(timeoutFor(12), 240);
  EXPECT_EQ(timeoutFor(3276), 65520);
}

TEST(Transport, SilentServerGetsFiveTransmissionsThenExitCode11) {
  FakeServer server;  // never answers
  ClientRig rig(server);
  ASSERT_TRUE(rig.connect(kServerSocket));
  EXPECT_EQ(connection().timeout, 200);
  uint16_t start = rig.ticks();
  // Stays -1 if the call returns normally, so a missing exit fails the comparison with 11.
  int exitCode = -1;
  try {
    GetUserRights();
  } catch (const ProgramExit& exit) {
    exitCode = exit.code;
  }
  // Lets the server take in what is still waiting for it, so that the last transmission is counted
  // as well.
  server.serve();
  EXPECT_EQ(exitCode, 11);
  ASSERT_EQ(server.requests().size(), 5u);
  for (const FaxPacket& p : server.requests()) EXPECT_EQ(p.function(), 87);
  // Four timeouts of a little more than 200 ticks each, and no wait after the fifth send.
  uint16_t elapsed = static_cast<uint16_t>(rig.ticks() - start);
  // A wait ends only once more than 200 ticks have passed, so four waits take at least 804 ticks;
  // the upper bound of 812 leaves two more ticks for each.
  EXPECT_GE(elapsed, 4 * 201);
  EXPECT_LE(elapsed, 4 * 203);
}

struct TransportTimeCase {
  uint16_t transportTicks;
  uint16_t timeout;
};

class TransportTime : public testing::TestWithParam<TransportTimeCase> {};

// The driver's transport time reaches the timeout through local target in PrepareSocket,
// and the retransmissions of a silent server wait that long.
TEST_P(TransportTime, PrepareSocketTakesTheTimeoutFromTheLocalTarget) {
  FakeServer server;
  ClientRig rig(server);
  ASSERT_TRUE(rig.connect(kServerSocket));
  // Changed after connecting, so the new value can reach the timeout only through the
  // PrepareSocket call that follows.
  connection().ipx->setTransportTicks(GetParam().transportTicks);
  PrepareSocket();
  uint16_t timeout = GetParam().timeout;
  EXPECT_EQ(connection().timeout, timeout);
  uint16_t start = rig.ticks();
  int exitCode = -1;
  try {
    GetUserRights();
  } catch (const ProgramExit& exit) {
    exitCode = exit.code;
  }
  server.serve();
  EXPECT_EQ(exitCode, 11);
  EXPECT_EQ(server.requests().size(), 5u);
  // The cast brings the difference back to 16 bits, which keeps it right when the tick counter
  // wraps: from 65000 to 268 it gives 804.
  uint16_t elapsed = static_cast<uint16_t>(rig.ticks() - start);
  EXPECT_GE(elapsed, 4 * (timeout + 1));
  EXPECT_LE(elapsed, 4 * (timeout + 3));
}

// One case below the lower limit of 200 and one above it, so both the limit and the multiplication
// are seen on the wire.
INSTANTIATE_TEST_SUITE_P(Ticks, TransportTime,
                         testing::Values(TransportTimeCase{5, 200}, TransportTimeCase{12, 240}));

TEST(Transport, PollLimitEndsTheWaitWithoutReplyOrError) {
  FakeServer server;  // never answers, and the frozen clock brings no timeout
  ClientRig rig(server, true);
  ASSERT_TRUE(rig.connect(kServerSocket));
  // GetUserRights returns the first data byte of the reply buffer. A value planted there shows
  // that the buffer was neither cleared nor filled when the wait ended.
  connection().reply.setU8(kDataOffset, 0x42);
  EXPECT_EQ(GetUserRights(), 0x42);  // the reply buffer as it stood
  server.serve();
  // Without a timeout there is no retransmission, so the request went out once.
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(connection().receiveBlock.inUse, ipx::kInUseDone);  // the listen was cancelled
}

TEST(Transport, RequestWithoutConnectionTakesTheNoReplyExit) {
  // No rig is used here, so the test sets the exit path itself. The plus sign turns the lambda
  // into a plain function pointer.
  setExitPath(+[](int code) { throw ProgramExit{code}; });
  connection().ipx = nullptr;
  try {
    GetUserId();
    ADD_FAILURE() << "no exit";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 11);
  }
  // The exit path is global and would otherwise stay in place for the tests that follow.
  setExitPath(nullptr);
}

TEST(Transport, ReplyAfterTwoLostTransmissionsIsAccepted) {
  FakeServer server;
  int seen = 0;
  server.setAnswer([&](const FaxPacket& rq) -> std::optional<FaxPacket> {
    // The first two transmissions are recorded but left unanswered, so the reply comes to the
    // third.
    if (++seen < 3) return std::nullopt;
    FaxPacket reply = replyTo(rq, kUser, 2);
    reply.payload()[0] = 6;
    return reply;
  });
  ClientRig rig(server);
  ASSERT_TRUE(rig.connect(kServerSocket));
  EXPECT_EQ(GetUserRights(), 6);
  EXPECT_EQ(server.requests().size(), 3u);
}

TEST(Transport, LateAnswerToAnotherRequestIsPassedOver) {
  FakeServer server;
  int seen = 0;
  server.setAnswer([&](const FaxPacket& rq) -> std::optional<FaxPacket> {
    FaxPacket reply = replyTo(rq, kUser, 2);
    if (++seen == 1) {
      // The request has function 87, so an answer with 81 does not match. The client goes on
      // waiting until the timeout and sends again, which makes two requests.
      reply.setFunction(81);  // a late answer to the request before
      return reply;
    }
    reply.payload()[0] = 6;
    return reply;
  });
  ClientRig rig(server);
  ASSERT_TRUE(rig.connect(kServerSocket));
  EXPECT_EQ(GetUserRights(), 6);
  EXPECT_EQ(server.requests().size(), 2u);
}

// The late answer arrives while the request is being sent, before the wait polls.
TEST(Transport, LateAnswerArrivingDuringTheSendIsPassedOver) {
  FakeServer server;
  int seen = 0;
  server.setAnswer([&](const FaxPacket& rq) -> std::optional<FaxPacket> {
    FaxPacket reply = replyTo(rq, kUser, 2);
    if (++seen == 1) {
      reply.setFunction(81);
      return reply;
    }
    reply.payload()[0] = 6;
    return reply;
  });
  ClientRig rig(server);
  ASSERT_TRUE(rig.connect(kServerSocket));
  // The handler runs when the send completes and lets the server answer at once, so the wrong
  // reply is already there when the wait begins.
  connection().sendBlock.esr = [&](ipx::Ecb&) { server.serve(); };
  EXPECT_EQ(GetUserRights(), 6);
  EXPECT_EQ(server.requests().size(), 2u);
}

// A late second answer to the request before, of the same function, carries that
// request's number, which the server echoes.
TEST(Transport, StaleAnswerOfTheSameFunctionIsPassedOver) {
  FakeServer server;
  int seen = 0;
  server.setAnswer([&](const FaxPacket& rq) -> std::optional<FaxPacket> {
    FaxPacket reply = replyTo(rq, kUser, 2);
    reply.setRequestNumber(rq.requestNumber());
    if (++seen == 1) {
      // The number of the request before is one lower, but 0 is stepped over: before request 1
      // comes 0xFFFFFFFF.
      uint32_t before = rq.requestNumber() - 1;
      reply.setRequestNumber(before == 0 ? 0xFFFFFFFF : before);
      return reply;
    }
    reply.payload()[0] = 6;
    return reply;
  });
  ClientRig rig(server);
  ASSERT_TRUE(rig.connect(kServerSocket));
  EXPECT_EQ(GetUserRights(), 6);
  ASSERT_EQ(server.requests().size(), 2u);
  // A retransmission keeps its request number. Only so can the client tell an answer to this
  // request from one to the request before, when both have the same function.
  EXPECT_EQ(server.requests()[0].requestNumber(), server.requests()[1].requestNumber());
}

class SessionSocket : public testing::TestWithParam<uint16_t> {};

TEST_P(SessionSocket, MovesOnlyOnADataLengthOfTwo) {
  FakeServer server;
  uint16_t length = GetParam();
  server.setAnswer([&](const FaxPacket& rq) -> std::optional<FaxPacket> {
    // Only the reply to function 1, the session request, gets the length under test; the others
    // have length 0.
    FaxPacket reply = replyTo(rq, kUser, rq.function() == 1 ? length : 0);
    // The socket bytes are there for every length, so the length alone decides whether the client
    // takes them.
    reply.payload()[0] = 0x40;  // socket 4007h, network order
    reply.payload()[1] = 0x07;
    return reply;
  });
  ClientRig rig(server);
  ASSERT_TRUE(rig.connect(kServerSocket));
  EXPECT_TRUE(OpenSession());
  uint16_t expected = length == 2 ? 0x4007 : kServerSocket;
  EXPECT_EQ(connection().localSocket, expected);
  // The socket stands in bytes 10 and 11 of the address, high byte first: 0x4007 gives 0x40 and
  // 0x07.
  EXPECT_EQ(connection().serverAddress[10], expected >> 8);
  EXPECT_EQ(connection().serverAddress[11], expected & 0xFF);
  // Another request is needed to see which socket the client now sends to.
  WhoAmI();
  EXPECT_EQ(server.destinationSockets().back(), expected);
}

// 1 and 3 are the neighbours of the one accepted length.
INSTANTIATE_TEST_SUITE_P(Lengths, SessionSocket, testing::Values(0, 1, 2, 3, 104));

// Requests against a server that answers everything with user id kUser.
class Catalogue : public testing::Test {
 protected:
  void SetUp() override {
    server_.setAnswer(
        [](const FaxPacket& rq) -> std::optional<FaxPacket> { return replyTo(rq, kUser); });
    ASSERT_TRUE(rig_.connect(kServerSocket));
  }
  const FaxPacket& sent() const { return server_.last(); }
  // Declared before rig_, which is built from it and has to be destroyed first.
  FakeServer server_;
  ClientRig rig_{server_};
};

// NextPhoneBook writes 104 and ReadListLine writes 0; GetUserRights and GetUserId leave the field
// alone and so repeat the value of the call before them.
TEST_F(Catalogue, RequestWithoutLengthFieldCarriesThePreviousLength) {
  ScanRecord scan;
  scan.setObjectId(kNoObject);
  NextPhoneBook(scan);
  EXPECT_EQ(sent().length(), 104);
  EXPECT_EQ(GetUserRights(), 0);
  EXPECT_EQ(sent().length(), 104);
  ReadListLine(kSendJournal, 7, *std::make_unique<JournalListRecord>());
  EXPECT_EQ(sent().length(), 0);
  GetUserId();
  EXPECT_EQ(sent().length(), 0);
}

// NextPhoneBook sets no subfunction, so the journal kind left by ReadListLine goes out with it.
TEST_F(Catalogue, NextPhoneBookKeepsThePreviousSubFunction) {
  JournalListRecord line;
  ReadListLine(kReceiveJournal, 3, line);
  ScanRecord scan;
  NextPhoneBook(scan);
  EXPECT_EQ(sent().function(), 50);
  EXPECT_EQ(sent().subFunction(), kReceiveJournal);
}

TEST_F(Catalogue, WhoAmISendsUserIdZeroAndTheNextRequestEchoesTheReply) {
  // Without this call a user id of 0 from WhoAmI could be a leftover rather than a value it
  // writes.
  GetUserId();  // establishes kUser in the reply buffer
  WhoAmI();
  EXPECT_EQ(sent().userId(), 0u);
  // The user id of this request comes from the reply to WhoAmI, not from the 0 that WhoAmI sent.
  GetUserRights();
  EXPECT_EQ(sent().userId(), kUser);
}

TEST_F(Catalogue, PhoneBookCountAddUpdateLeaveTheUserIdField) {
  WhoAmI();  // user id field 0, reply kUser
  PhoneBookEntry entry;
  // The plus signs turn the lambdas into function pointers of one type, which the list needs. Each
  // call must leave the 0 from WhoAmI in the field although the replies carry kUser.
  for (auto call :
       {+[] { CountPhoneBookEntries(kUser); }, +[] { AddPhoneBookEntry(kUser, PhoneBookEntry{}); },
        +[] { UpdatePhoneBookEntry(kUser, PhoneBookEntry{}); }}) {
    call();
    EXPECT_EQ(sent().userId(), 0u) << sent().function();
  }
}

TEST_F(Catalogue, FieldsWrittenByEachRequest) {
  struct Case {
    const char* name;
    std::function<void()> call;
    uint16_t function, subFunction;
    int flag;  // -1: not written
    uint32_t position;
  };
  JournalEntry entry;
  PhoneBookEntry book;
  DistributionRecord record;
  PathBuffer path{};
  std::array<uint8_t, kConsoleBlockSize> screen{};
  std::array<uint8_t, kFilterReplySize> filters{};
  uint32_t cursor = 77;
  std::array<uint16_t, 256> numbers{};
  // The order of the rows matters, because a field that a request does not write keeps its earlier
  // value. GetJobFilePath and GetServerDirectory expect position 8 from DistributeEntry, and
  // FindPhoneBookEntry expects 4 from ReadPhoneBookEntry. ReadListLine sends only the low 16 bits
  // of its position, so 0x10009 becomes 9, while ReadEntryRecord sends 0x12345 whole.
  std::vector<Case> cases = {
      {"ReadEntryRecord", [&] { ReadEntryRecord(kSendJournal, 0x12345, entry); }, 7, 10, -1,
       0x12345},
      {"DeleteEntry", [&] { DeleteEntry(kReceiveJournal, 5); }, 8, 11, 1, 5},
      {"CancelJob", [&] { CancelJob(6); }, 9, 9, 1, 6},
      {"PauseJob", [&] { PauseJob(7); }, 11, 9, 1, 7},
      {"DistributeEntry", [&] { DistributeEntry(kReceiveJournal, 8, record); }, 12, 11, 1, 8},
      {"GetJobFilePath", [&] { GetJobFilePath(path); }, 23, 0, 1, 8},
      {"GetServerDirectory", [&] { GetServerDirectory(kCoverPageDirectory, path); }, 24, 12, 1, 8},
      {"ReadListLine",
       [&] { ReadListLine(kJobList, 0x10009, *std::make_unique<JournalListRecord>()); }, 31, 9, 1,
       9},
      {"ReadEntryNumbers", [&] { ReadEntryNumbers(kSendJournal, 3, cursor, numbers); }, 32, 10, -1,
       77},
      {"ReadPhoneBookEntry", [&] { ReadPhoneBookEntry(kUser, 4, book); }, 42, 15, 1, 4},
      {"FindPhoneBookEntry", [&] { FindPhoneBookEntry(kUser, book); }, 46, 0, 1, 4},
      {"DeletePhoneBookEntry", [&] { DeletePhoneBookEntry(kUser, book); }, 46, 1, 1, 4},
      {"ReadPrinterFilters",
       [&] {
         // Set inside the call because ReadEntryNumbers, run earlier in the list, stores the
         // reply's next value in the same cursor.
         cursor = 3;
         ReadPrinterFilters(cursor, filters);
       },
       58, 0, 1, 3},
      {"PrintWithFilter", [&] { PrintWithFilter(0, entry); }, 59, 0, 1, 1},
      {"ConsoleExchange", [&] { ConsoleExchange(2, 0x011B, screen); }, 60, 15, -1, 2},
      {"PollJournalChange",
       [&] {
         cursor = 99;
         PollJournalChange(cursor);
       },
       89, 0, 1, 99},
      {"DisplayFileName", [&] { DisplayFileName(55, "F.001"); }, 100, 55, 1, 99},
  };
  for (const Case& c : cases) {
    // A flag of 0 before each request shows whether the request writes it.
    connection().request.setFlag(0);
    c.call();
    EXPECT_EQ(sent().function(), c.function) << c.name;
    EXPECT_EQ(sent().subFunction(), c.subFunction) << c.name;
    // A row with -1 expects the 0 set before the call to be still there.
    EXPECT_EQ(sent().flag(), c.flag < 0 ? 0 : c.flag) << c.name;
    EXPECT_EQ(sent().position(), c.position) << c.name;
  }
}

TEST_F(Catalogue, EntryNumbersRequestAndReplyFields) {
  server_.setAnswer([](const FaxPacket& rq) -> std::optional<FaxPacket> {
    FaxPacket reply = replyTo(rq, kUser, 6);
    reply.setCount(3);
    reply.setResult32(1234);
    reply.setNext(0x4711);
    // Three numbers of two bytes each, matching the data length of 6 given to replyTo.
    ByteRecord<6> numbers;
    numbers.setU16(0, 5);
    numbers.setU16(2, 0xFFFF);
    numbers.setU16(4, 9);
    std::memcpy(reply.payload(), numbers.data(), 6);
    return reply;
  });
  // The cursor works in both directions: 0x10 goes out as start and as position, and the reply's
  // next value 0x4711 comes back in it.
  uint32_t cursor = 0x10;
  std::array<uint16_t, 256> numbers{};
  EntryNumbersReply r = ReadEntryNumbers(kReceiveJournal, 0x13, cursor, numbers);
  EXPECT_EQ(sent().filter(), 0x13);
  EXPECT_EQ(sent().start(), 0x10u);
  EXPECT_EQ(sent().position(), 0x10u);
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.total, 1234u);
  EXPECT_EQ(cursor, 0x4711u);
  EXPECT_EQ(numbers[0], 5);
  EXPECT_EQ(numbers[1], 0xFFFF);
  EXPECT_EQ(numbers[2], 9);
}

TEST_F(Catalogue, PauseJobSendsMinusOneAnd32AndReturnsTheStatus) {
  server_.setAnswer([](const FaxPacket& rq) -> std::optional<FaxPacket> {
    FaxPacket reply = replyTo(rq, kUser);
    reply.setStatus(0x55);
    return reply;
  });
  EXPECT_EQ(PauseJob(3), 0x55);
  // The data begins with two 32-bit values, -1 as 0xFFFFFFFF and then 32.
  EXPECT_EQ(sent().u32(kDataOffset), 0xFFFFFFFFu);
  EXPECT_EQ(sent().u32(kDataOffset + 4), 32u);
}

TEST_F(Catalogue, ConsoleReplyCarriesStatusAndCursor) {
  server_.setAnswer([](const FaxPacket& rq) -> std::optional<FaxPacket> {
    FaxPacket reply = replyTo(rq, kUser, 160);
    // In a console reply the bytes of the position field hold the status, the cursor column and
    // the cursor line, one byte each.
    reply.setU8(field::kPosition, kConsoleCursorVisible);
    reply.setU8(field::kPosition + 1, 12);
    reply.setU8(field::kPosition + 2, 3);
    // The last of the 160 bytes, so the check on screen[159] shows that the whole block was
    // copied.
    reply.payload()[159] = 0x1F;
    return reply;
  });
  std::array<uint8_t, kConsoleBlockSize> screen{};
  ConsoleReply r = ConsoleExchange(8, 0x0041, screen);
  EXPECT_EQ(sent().key(), 0x0041);
  EXPECT_EQ(r.length, 160);
  EXPECT_EQ(r.status, kConsoleCursorVisible);
  EXPECT_EQ(r.cursorColumn, 12);
  EXPECT_EQ(r.cursorLine, 3);
  EXPECT_EQ(screen[159], 0x1F);
}

TEST_F(Catalogue, OverlongReplyLengthIsCutToTheCallersRecord) {
  server_.setAnswer([](const FaxPacket& rq) -> std::optional<FaxPacket> {
    // The reply claims 65535 bytes, more than the caller's record can hold.
    FaxPacket reply = replyTo(rq, kUser, 0xFFFF);
    std::memset(reply.payload(), 'x', kDataMax);
    return reply;
  });
  // The array lies behind the entry, so a copy that runs past the record changes its zeros.
  struct Guarded {
    PhoneBookEntry entry;
    std::array<uint8_t, 16> after{};
  } g;
  ReadPhoneBookEntry(kUser, 0, g.entry);
  // The cut must not be too short either: the copy still reaches byte 121.
  EXPECT_EQ(g.entry.u8(121), 'x');
  EXPECT_EQ(g.after, (std::array<uint8_t, 16>{}));
}

TEST(UserIdText, EightUpperCaseHexDigits) {
  // The leading zero is kept, so the text has eight digits for small ids too.
  EXPECT_EQ(UserIdText(0x0300002A), "0300002A");
  EXPECT_EQ(UserIdText(0xABCDEF01), "ABCDEF01");
}

}  // namespace
}  // namespace lx::api
