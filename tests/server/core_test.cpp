// The server core in-process: the dispatcher's cache, the bindery and the accounts.
#include <gtest/gtest.h>

#include <filesystem>

#include "server/core/accounts.h"
#include "server/core/bindery.h"
#include "server/core/connections.h"
#include "server/core/dispatcher.h"
#include "server/core/schema.h"
#include "server/core/timers.h"
#include "server/store/store.h"

namespace lx::server {
namespace {

using namespace std::chrono_literals;

// Drives the parts of the server core directly, with no server process and no network. Requests
// are built by datagram(), handed to a dispatcher, and its replies are collected in a vector
// instead of being sent. Where timing matters the tests pass the time in, so hours can go by
// without waiting. The bindery, account and connection tests share StoreFixture, which gives each
// of them a new database on disk.
ipx::Datagram datagram(uint16_t toSocket, const ipx::Node& from, std::vector<uint8_t> data) {
  ipx::Datagram d;
  d.header.destination.socket = toSocket;
  d.header.source = {{}, from, 0x4001};
  d.packet.assign(ipx::kHeaderSize + data.size(), 0);
  std::copy(data.begin(), data.end(), d.packet.begin() + ipx::kHeaderSize);
  return d;
}

// Records what the dispatcher sends and how often the handler runs. Each reply carries the running
// number of the handler call that made it, so a repeated number in `sent` shows a reply that came
// from the cache.
struct DispatcherFixture : ::testing::Test {
  std::vector<std::vector<uint8_t>> sent;
  int calls = 0;
  Dispatcher dispatcher{[this](std::span<uint8_t> p) { sent.emplace_back(p.begin(), p.end()); },
                        [](const ipx::Address&) -> const Login* { return nullptr; },
                        [](const std::string&) {}};
  // The call is counted before the check for empty data, so a request that gets no reply still
  // raises `calls`.
  Handler counting = [this](const Request& r) -> std::optional<Reply> {
    ++calls;
    if (r.data.empty()) return std::nullopt;
    return Reply{{static_cast<uint8_t>(calls)}, 4};
  };
  ipx::Node a = ipx::nodeFor(0x7F000001, 1000), b = ipx::nodeFor(0x7F000001, 1001);
};

TEST_F(DispatcherFixture, RepeatedBytesWithinTheWindowGetTheCachedReply) {
  ASSERT_TRUE(dispatcher.registerSocket(0x8000, counting, {5s}));
  // A socket has one handler; a second registration is refused and the first stays in force.
  EXPECT_FALSE(dispatcher.registerSocket(0x8000, counting, {5s}));
  auto t0 = Clock::now();
  dispatcher.handle(datagram(0x8000, a, {1, 2}), t0);
  dispatcher.handle(datagram(0x8000, a, {1, 2}), t0 + 1s);  // retransmission
  dispatcher.handle(datagram(0x8000, b, {1, 2}), t0 + 1s);  // another station
  dispatcher.handle(datagram(0x8000, a, {1, 3}), t0 + 2s);  // a new request
  dispatcher.handle(datagram(0x8000, a, {1, 3}), t0 + 8s);  // past the window
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(calls, 4);
  std::vector<uint8_t> replies;
  for (auto& p : sent) replies.push_back(p.back());
  // Five replies come from four calls. The second request repeats the first within 5 s and gets
  // reply 1 again; station b's equal bytes make call 2; {1, 3} makes call 3 and, 6 s later, call
  // 4.
  EXPECT_EQ(replies, (std::vector<uint8_t>{1, 1, 2, 3, 4}));
  // Replies go back to the sender's socket, from the socket the request came to.
  ipx::Header h = ipx::readHeader(std::span<const uint8_t>(sent[2]).first<30>());
  EXPECT_EQ(h.destination, (ipx::Address{{}, b, 0x4001}));
  EXPECT_EQ(h.source.socket, 0x8000);
  // The newest reply was made at t0 + 8s and its window ended at t0 + 13s, so nothing may be left
  // in the cache.
  dispatcher.expire(t0 + 20s);
  EXPECT_EQ(dispatcher.cachedReplies(), 0u);
}

TEST_F(DispatcherFixture, UnservedSocketsSilentHandlersAndThrowingHandlers) {
  dispatcher.handle(datagram(0x9999, a, {1}));
  dispatcher.registerSocket(0x8001, counting, {0ms});
  dispatcher.handle(datagram(0x8001, a, {}));  // the handler gives no reply
  dispatcher.registerSocket(
      0x8002, [](const Request&) -> std::optional<Reply> { throw std::runtime_error("bad"); });
  dispatcher.handle(datagram(0x8002, a, {1}));
  // Here the lookup of the sender's login throws. The dispatcher must contain that too and drop
  // the request before the handler runs.
  Dispatcher busy([this](std::span<uint8_t> p) { sent.emplace_back(p.begin(), p.end()); },
                  [](const ipx::Address&) -> const Login* { throw StoreError("busy"); },
                  [](const std::string&) {});
  busy.registerSocket(0x8003, counting);
  busy.handle(datagram(0x8003, a, {1}));
  // `busy` shares the handler and `sent` with the fixture's dispatcher, so these two checks cover
  // both.
  EXPECT_EQ(calls, 1);  // only the silent request above reached a handler
  EXPECT_TRUE(sent.empty());
  uint16_t dynamic = dispatcher.registerDynamicSocket(counting);
  EXPECT_GE(dynamic, 0x4000);
  EXPECT_LE(dynamic, 0x7FFF);
  EXPECT_TRUE(dispatcher.serves(dynamic));
  dispatcher.unregisterSocket(dynamic);
  EXPECT_FALSE(dispatcher.serves(dynamic));
}

TEST(ServerTimers, RunWhenDueAndSurviveAFailingTask) {
  std::vector<std::string> log;
  // The callback receives the error text of a task that throws; the exception must not leave
  // runDue or keep other tasks from running.
  Timers timers([&log](const std::string& line) { log.push_back(line); });
  auto t0 = Clock::now();
  int fast = 0, slow = 0;
  timers.every(
      100ms, [&fast] { ++fast; }, t0);
  timers.every(
      1s,
      [&slow] {
        ++slow;
        throw std::runtime_error("disk full");
      },
      t0);
  // runDue returns the time left until the next task is due, which a caller can use as its longest
  // wait.
  EXPECT_EQ(timers.runDue(t0 + 50ms), 50ms);  // the fast one is due in 50 ms
  EXPECT_EQ(fast, 0);
  EXPECT_EQ(timers.runDue(t0 + 100ms), 100ms);
  EXPECT_EQ(fast, 1);
  // The fast task was due at 200 ms and is run at 1 s: it runs once, not once for each interval
  // missed.
  timers.runDue(t0 + 1s);
  EXPECT_EQ(fast, 2);  // a late run does not catch up
  EXPECT_EQ(slow, 1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("disk full"), std::string::npos);
  EXPECT_EQ(timers.runDue(t0 + 1s, 20ms), 20ms);  // never longer than asked
}

TEST(BinderyNames, WildcardsAndValidity) {
  // A star may stand for nothing, so FS1* matches FS1, while a question mark takes exactly one
  // character: F? leaves the 1 of FS1 over, and ? does not match an empty name.
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {{"*", "FS1", true},    {"F*", "FS1", true},   {"F?1", "FS1", true},
               {"F?", "FS1", false},  {"*1", "FS1", true},   {"*S*", "FS1", true},
               {"FS1*", "FS1", true}, {"FAX", "FS1", false}, {"**X", "FAX", true},
               {"?", "", false}};
  for (const Case& c : cases) EXPECT_EQ(nameMatches(c.pattern, c.name), c.match) << c.pattern;
  EXPECT_TRUE(validObjectName("FAX_QUEUE"));
  // Lower case is not valid in the bindery itself. Accounts takes names such as anna in any case,
  // as the user tests below show.
  for (const char* bad : {"", "A B", "A/B", "A\\B", "A:B", "A;B", "A,B", "A*", "A?", "lower"})
    EXPECT_FALSE(validObjectName(bad)) << bad;
  EXPECT_FALSE(validObjectName(std::string(48, 'A')));
}

struct StoreFixture : ::testing::Test {
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // databases.
    dir = std::filesystem::temp_directory_path() /
          ("lxserver-core-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    store = Store::open(dir / "t.db", true);
    createCoreSchema(*store);
    bindery = std::make_unique<Bindery>(*store);
    accounts = std::make_unique<Accounts>(*store, *bindery);
  }
  void TearDown() override {
    // The order is the reverse of SetUp: accounts and bindery were built on the store, and the
    // store must be closed before its directory is removed.
    accounts.reset();
    bindery.reset();
    store.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<Store> store;
  std::unique_ptr<Bindery> bindery;
  std::unique_ptr<Accounts> accounts;
  // A low cost for deriving login keys keeps the account tests quick. A key compared with a stored
  // one must be derived at the same cost.
  netware::KdfCost cheap{1, 8192};
};

TEST_F(StoreFixture, UsersRightsAndRemoval) {
  std::string error;
  ASSERT_TRUE(accounts->addUser("supervisor", "s", 6, error, cheap)) << error;
  ASSERT_TRUE(accounts->addUser("anna", "a", 2, error, cheap)) << error;
  EXPECT_FALSE(accounts->addUser("ANNA", "a", 2, error, cheap));
  auto anna = accounts->user("Anna");
  ASSERT_TRUE(anna);
  // The supervisor has a fixed id, whatever order users are added in.
  EXPECT_EQ(accounts->user("SUPERVISOR")->id, kSupervisorId);
  EXPECT_EQ(bindery->rights(anna->id), 2);
  EXPECT_TRUE(accounts->setRights("anna", 4, error));
  EXPECT_EQ(bindery->rights(anna->id), 4);
  auto v = accounts->verifier(anna->id);
  ASSERT_TRUE(v);
  // The password itself is not read back: deriving again from it, the stored salt and the same
  // cost must give the stored key.
  EXPECT_EQ(v->key, netware::deriveLoginKeys("a", v->salt, cheap)->verify);
  EXPECT_FALSE(accounts->removeUser("supervisor", error));
  EXPECT_TRUE(accounts->removeUser("anna", error));
  EXPECT_FALSE(accounts->verifier(anna->id));  // the password went with the user
  EXPECT_FALSE(bindery->readProperty(anna->id, kRightsProperty));
}

TEST_F(StoreFixture, ScanResumesAfterTheLastIdAndAdvertiseRefreshes) {
  Transaction t(*store);
  uint32_t q1 = addPrintQueue(*store, *bindery, "Q1", "SYS:Q");
  uint32_t q2 = addPrintQueue(*store, *bindery, "Q2", "SYS:Q");
  t.commit();
  // FFFFFFFFh starts a scan. Passing the last id found continues it, so q1 leads to q2, and q2 to
  // an empty result.
  EXPECT_EQ(bindery->scan(0xFFFFFFFF, kTypePrintQueue, "Q*")->id, q1);
  EXPECT_EQ(bindery->scan(q1, kTypePrintQueue, "Q*")->id, q2);
  EXPECT_FALSE(bindery->scan(q2, kTypePrintQueue, "Q*"));
  ipx::Address first{{}, ipx::nodeFor(0x7F000001, 5), 0x8511};
  ipx::Address moved{{}, ipx::nodeFor(0x7F000001, 6), 0x8511};
  uint32_t id = bindery->advertise(kTypeFaxApi, "FAX", first);
  // Advertising a known name again keeps the object and its id and replaces the address.
  EXPECT_EQ(bindery->advertise(kTypeFaxApi, "FAX", moved), id);
  auto p = bindery->readProperty(id, "NET_ADDRESS");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->value.size(), kSegmentSize);
  // The property value fills a whole segment; the address is its first 12 bytes: network 4, node
  // 6, socket 2.
  EXPECT_EQ(ipx::Address::fromBytes(std::span<const uint8_t, 12>(p->value.data(), 12)), moved);
  EXPECT_EQ(p->flags & kPropertyDynamic, kPropertyDynamic);
}

TEST_F(StoreFixture, TransactionsRollBackUnlessCommitted) {
  {
    Transaction t(*store);
    bindery->create(kTypeGroup, "TEMP");
    // The refused inner transaction leaves the outer one open; that one then ends without a
    // commit, which undoes the create.
    EXPECT_THROW(Transaction inner(*store), StoreError);  // no nesting
  }
  EXPECT_FALSE(bindery->find(kTypeGroup, "TEMP"));
  EXPECT_THROW(bindery->create(kTypeGroup, "bad name"), StoreError);
}

TEST_F(StoreFixture, FullConnectionTableGivesUpTheIdlestConnection) {
  Connections connections(*store);
  auto t0 = Clock::now();
  auto station = [](uint16_t port) { return ipx::Address{{}, ipx::nodeFor(0x7F000001, port), 1}; };
  // Fills the table: station i attaches i seconds after t0 and gets number i, so a lower number
  // has been idle longer.
  for (uint16_t i = 1; i <= kMaxConnections; ++i)
    ASSERT_EQ(connections.attach(station(i), t0 + std::chrono::seconds(i))->number, i);
  // Connection 1 is the idlest of all, but a login protects it from being given up.
  connections.setLogin(*connections.byNumber(1), Login{0, 2, "DEMO"});
  // Connection 2 is the idlest without login: the newcomer gets its number.
  Connection* newcomer = connections.attach(station(9999), t0 + std::chrono::hours(2));
  ASSERT_TRUE(newcomer);
  EXPECT_EQ(newcomer->number, 2);
  // The station that lost its number is forgotten, so the newcomer's connection cannot be reached
  // under the old address.
  EXPECT_FALSE(connections.find(station(2)));
  EXPECT_TRUE(connections.loginOf(station(1)));
  EXPECT_EQ(connections.attach(station(3), t0)->number, 3);  // known stations keep theirs
}

}  // namespace
}  // namespace lx::server
