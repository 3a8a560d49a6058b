// The shell stand-in against a real lxserver over UDP.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

#include "platform/netware/protocol.h"
#include "tests/server/server_fixture.h"

namespace lx::testing {
namespace {

using netware::Shell;

constexpr uint8_t kScan = 0x37;
constexpr uint8_t kReadProperty = 0x3D;

struct Scan {
  uint8_t code = 0;
  uint32_t id = 0;
  uint16_t type = 0;
  std::string name;
};

// Finds the next object after id `last` that matches type and name pattern; FFFFFFFFh as `last`
// starts from the beginning. Id and type go out high byte first, and the reply holds the id at
// offset 2, the type at 6 and the zero-terminated name from 8. With a nonzero code the other
// fields keep their defaults, so callers have to look at the code first.
Scan scan(Shell& shell, uint32_t last, uint16_t type, const std::string& pattern) {
  auto r =
      withText(request({kScan, static_cast<uint8_t>(last >> 24), static_cast<uint8_t>(last >> 16),
                        static_cast<uint8_t>(last >> 8), static_cast<uint8_t>(last),
                        static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type)}),
               pattern);
  // Before the call the first word of a reply buffer tells the shell how much room follows it. 57
  // fits the low byte, and the vector starts zeroed, so the high byte needs no write.
  std::vector<uint8_t> reply(2 + 57);
  reply[0] = 57;
  Scan s;
  s.code = shell.bindery(r, reply);
  if (s.code == 0) {
    s.id = ipx::readBe32(&reply[2]);
    s.type = ipx::readBe16(&reply[6]);
    s.name = reinterpret_cast<const char*>(&reply[8]);
  }
  return s;
}

// Returns the 130 bytes after the size word: 128 bytes of value, then the "more segments" byte at
// 128 and the flags at 129. The vector has this size on failure too, so only `code` tells whether
// its content means anything.
std::vector<uint8_t> readProperty(Shell& shell, uint16_t type, const std::string& object,
                                  const std::string& property, uint8_t& code) {
  auto r = withText(
      request({kReadProperty, static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type)}),
      object);
  // This byte leaves the length word one short until the next withText call sets it again.
  r.push_back(1);  // segment
  r = withText(r, property);
  std::vector<uint8_t> reply(2 + 130);
  reply[0] = 130;
  code = shell.bindery(r, reply);
  return std::vector<uint8_t>(reply.begin() + 2, reply.end());
}

// Fetches the waiting message of the shell's connection. The text is counted, with its length at
// offset 2 and its characters from 3; a length of zero means that nothing is waiting and gives an
// empty string.
std::string getMessage(Shell& shell) {
  std::vector<uint8_t> reply(2 + 200);
  reply[0] = 200;
  EXPECT_EQ(shell.message(request({0x01}), reply), 0);
  return std::string(reinterpret_cast<const char*>(&reply[3]), reply[2]);
}

// Two results come back: the code of the call itself, which must be 0 even when the message is not
// delivered, and the status for the one connection named in the request, which is returned.
uint8_t sendMessage(Shell& shell, uint8_t connection, const std::string& text) {
  std::vector<uint8_t> reply(2 + 2);
  reply[0] = 2;
  uint8_t code = shell.message(withText(request({0x00, 1, connection}), text), reply);
  EXPECT_EQ(code, 0);
  return reply[3];
}

TEST_F(ServerTest, LoginNeedsTheRightPassword) {
  Station s = station();
  // A wrong password and an unknown user give the same code, so the answer does not tell which
  // names exist.
  EXPECT_EQ(s.shell->login(s.id, "demo", "wrong"), netware::kLoginFailed);
  EXPECT_EQ(s.shell->login(s.id, "nobody", kDemoPassword), netware::kLoginFailed);
  EXPECT_EQ(s.shell->login(s.id, "demo", kDemoPassword), 0);
  // Connection ids start at 1 and the table at 0, hence the id - 1 here and below. The name was
  // sent in lower case and is kept in upper case.
  EXPECT_EQ(s.shell->state().connections[s.id - 1]->loginName, "DEMO");

  std::vector<uint8_t> level(2 + 5);
  level[0] = 5;
  EXPECT_EQ(s.shell->bindery(request({0x46}), level), 0);
  EXPECT_EQ(level[2], 0x22);
  EXPECT_EQ(ipx::readBe32(&level[3]), s.shell->state().connections[s.id - 1]->objectId);
  EXPECT_TRUE(s.shell->verifyLogin(s.id));
  // The log names the user but never the password.
  stopServer();
  // The server has ended by now, so the log is complete when it is read.
  std::ifstream in(log_);
  std::string log((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(log.find("login failed for DEMO"), std::string::npos);
  EXPECT_EQ(log.find(kDemoPassword), std::string::npos);
}

TEST_F(ServerTest, StationsWithoutLoginAreRefused) {
  Station guest = station();
  Station demo = station("DEMO", kDemoPassword);
  // This is the server's number for the connection, which is what a message request needs; demo.id
  // is only the slot in that shell's own table.
  uint16_t demoConnection = demo.shell->state().connections[demo.id - 1]->number;

  // The access level tells "nobody"; everything else is refused.
  std::vector<uint8_t> level(2 + 5);
  level[0] = 5;
  EXPECT_EQ(guest.shell->bindery(request({0x46}), level), 0);
  EXPECT_EQ(level[2], 0);
  EXPECT_EQ(ipx::readBe32(&level[3]), 0xFFFFFFFFu);
  EXPECT_EQ(scan(*guest.shell, 0xFFFFFFFF, 0xFFFF, "*").code, netware::kNotLoggedIn);
  std::vector<uint8_t> reply(2 + 2);
  reply[0] = 2;
  EXPECT_EQ(guest.shell->message(
                withText(request({0x00, 1, static_cast<uint8_t>(demoConnection)}), "spam"), reply),
            netware::kNotLoggedIn);
  std::array<uint8_t, 7> time{};
  EXPECT_EQ(guest.shell->serverDateTime(time), netware::kNotLoggedIn);
  EXPECT_FALSE(guest.shell->volumeDirectory("FS1", "SYS"));
  EXPECT_EQ(getMessage(*demo.shell), "");  // the refused message had no effect

  // A station the server does not know gets no connection at all; for anything but a
  // detach the shell then attaches again, without login.
  auto frame = guest.shell->transact(guest.id, netware::kFnDetach, {});
  ASSERT_TRUE(frame);
  // The first detach ended the connection, so this one meets kNoConnection. The scan below gets
  // kNotLoggedIn instead, which shows that the shell has attached again in between.
  frame = guest.shell->transact(guest.id, netware::kFnDetach, {});
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->completion, netware::kNoConnection);
  EXPECT_EQ(scan(*guest.shell, 0xFFFFFFFF, 0xFFFF, "*").code, netware::kNotLoggedIn);
}

TEST_F(ServerTest, BinderyScansFindTheServersAndTheirAddresses) {
  Station s = station("DEMO", kDemoPassword);
  Scan fs = scan(*s.shell, 0xFFFFFFFF, 0x0004, "F*");
  ASSERT_EQ(fs.code, 0);
  EXPECT_EQ(fs.name, "FS1");
  // Passing the id just found continues the scan behind it.
  EXPECT_EQ(scan(*s.shell, fs.id, 0x0004, "F*").code, 0xFC);  // no more

  Scan fax = scan(*s.shell, 0xFFFFFFFF, 0x0511, "*");
  ASSERT_EQ(fax.code, 0);
  EXPECT_EQ(fax.type, 0x0511);
  uint8_t code = 0xEE;
  // The fax server's name comes from the scan, so the test does not depend on how the server calls
  // itself.
  auto value = readProperty(*s.shell, 0x0511, fax.name, "NET_ADDRESS", code);
  ASSERT_EQ(code, 0);
  ipx::Address address = ipx::Address::fromBytes(std::span<const uint8_t, 12>(value.data(), 12));
  EXPECT_EQ(address.node, server_.node);  // the fax API listens on the server's endpoint
  EXPECT_NE(address.socket, 0);
  EXPECT_EQ(value[128], 0x00);         // no more segments
  EXPECT_EQ(value[129] & 0x01, 0x01);  // dynamic

  readProperty(*s.shell, 0x0511, fax.name, "NO_SUCH", code);
  EXPECT_EQ(code, 0xFB);
  readProperty(*s.shell, 0x0511, "NOBODY", "NET_ADDRESS", code);
  EXPECT_EQ(code, 0xFC);
  readProperty(*s.shell, 0x0511, "*", "NET_ADDRESS", code);
  EXPECT_EQ(code, 0xF0);
  // The users' password table is no property anyone can read.
  readProperty(*s.shell, 0x0001, "SUPERVISOR", "PASSWORD", code);
  EXPECT_EQ(code, 0xFB);

  // Every user sees the users; ids run in a stable order and the scan ends with FCh.
  std::vector<std::string> users;
  // Each id found is the starting point of the next scan. The loop ends on any nonzero code, so an
  // error in the middle shows up as a list that is too short.
  for (Scan u = scan(*s.shell, 0xFFFFFFFF, 0x0001, "*"); u.code == 0;
       u = scan(*s.shell, u.id, 0x0001, "*"))
    users.push_back(u.name);
  EXPECT_EQ(users, (std::vector<std::string>{"SUPERVISOR", "DEMO"}));
}

TEST_F(ServerTest, BroadcastMessagesReachTheirConnection) {
  Station demo = station("DEMO", kDemoPassword);
  Station sup = station("SUPERVISOR", kSupervisorPassword);
  // The request has one byte for each connection number, hence the cast.
  auto demoConnection = static_cast<uint8_t>(demo.shell->state().connections[demo.id - 1]->number);

  EXPECT_EQ(sendMessage(*sup.shell, demoConnection, "Hallo DEMO"), 0x00);
  EXPECT_EQ(sendMessage(*sup.shell, demoConnection, "second"), 0xFC);  // buffer full
  EXPECT_EQ(getMessage(*demo.shell), "Hallo DEMO");
  EXPECT_EQ(getMessage(*demo.shell), "");  // reading cleared it
  // No station of this test has connection 200, and the sender learns that from the status byte.
  EXPECT_EQ(sendMessage(*sup.shell, 200, "x"), 0xFD);

  std::string longText(80, 'L');
  // An overlong text is accepted with status 0 and cut: 80 characters are sent and 55 arrive.
  EXPECT_EQ(sendMessage(*sup.shell, demoConnection, longText), 0x00);
  EXPECT_EQ(getMessage(*demo.shell), std::string(55, 'L'));

  // Mode 2 keeps server messages for the program and drops user messages.
  EXPECT_EQ(demo.shell->broadcastMode(2), 2);
  // Argument 4 only asks for the current mode, so the 2 set above comes back.
  EXPECT_EQ(demo.shell->broadcastMode(4), 2);
  EXPECT_EQ(sendMessage(*sup.shell, demoConnection, "dropped"), 0xFF);
  std::string out;
  // This message comes from the server's command line and not from another user's connection, so
  // mode 2 lets it through where the one before got FFh.
  EXPECT_EQ(runLxserver({"send", "--data", data_.string(), "--user", "demo", "Server ruft"}, &out),
            0)
      << out;
  EXPECT_EQ(getMessage(*demo.shell), "Server ruft");
  EXPECT_EQ(runLxserver({"send", "--data", data_.string(), "--user", "nobody", "x"}, &out), 1);
}

TEST_F(ServerTest, ServerTimeQueueStatusAndVolume) {
  Station s = station("DEMO", kDemoPassword);
  std::array<uint8_t, 7> t{};
  // Taken before the call, so only slow fields are compared with it; the hour is just checked for
  // its range.
  std::time_t before = std::time(nullptr);
  ASSERT_EQ(s.shell->serverDateTime(t), 0);
  std::tm local{};
  localtime_r(&before, &local);
  // The server sends two digits of the year: for 2025 tm_year is 125 and the byte is 25. Months
  // count from 1 in the reply but from 0 in tm.
  EXPECT_EQ(t[0], local.tm_year % 100);
  EXPECT_EQ(t[1], local.tm_mon + 1);
  EXPECT_EQ(t[6], local.tm_wday);
  EXPECT_LE(t[3], 23);

  Scan queue = scan(*s.shell, 0xFFFFFFFF, 0x0003, "*");
  ASSERT_EQ(queue.code, 0);
  EXPECT_EQ(queue.name, "FAX_QUEUE");
  auto status =
      request({0x66, static_cast<uint8_t>(queue.id >> 24), static_cast<uint8_t>(queue.id >> 16),
               static_cast<uint8_t>(queue.id >> 8), static_cast<uint8_t>(queue.id)});
  std::vector<uint8_t> reply(2 + 0x85);
  reply[0] = 0x85;
  ASSERT_EQ(s.shell->bindery(status, reply), 0);
  EXPECT_EQ(ipx::readBe32(&reply[2]), queue.id);
  EXPECT_EQ(reply[7], 0);                                // no jobs
  auto wrong = request({0x66, 0x00, 0x00, 0x00, 0x01});  // SUPERVISOR is no queue
  EXPECT_EQ(s.shell->bindery(wrong, reply), 0xD1);

  auto dir = s.shell->volumeDirectory("FS1", "SYS");
  ASSERT_TRUE(dir);
  // Compares the directories themselves and not the text of their paths, so another spelling of
  // the same place still matches.
  EXPECT_TRUE(std::filesystem::equivalent(*dir, data_ / "SYS"));
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(*dir) / "LUMAREX" / "CODE"));
  EXPECT_FALSE(s.shell->volumeDirectory("FS1", "VOL1"));
  // A volume name with path parts in it is refused, even though it ends in the name of a real
  // volume.
  EXPECT_FALSE(s.shell->volumeDirectory("FS1", "../SYS"));
}

TEST_F(ServerTest, ReplyBufferSizeWordIsHonoured) {
  Station s = station("DEMO", kDemoPassword);
  // The buffer is 134 bytes long and filled with CCh, but its size word allows only 16. The reply
  // may therefore touch offsets 2 to 17, and offset 18 must still hold CCh afterwards.
  std::vector<uint8_t> reply(2 + 0x80 + 4, 0xCC);
  reply[0] = 0x10;  // room for 16 bytes only
  reply[1] = 0x00;
  ASSERT_EQ(s.shell->bindery(request({0x11}), reply), 0);
  EXPECT_EQ(reply[0], 0x10);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&reply[2]), 3), "FS1");
  EXPECT_EQ(reply[2 + 0x10], 0xCC);  // nothing written past the caller's size
}

TEST_F(ServerTest, LoginSurvivesTheProgramThroughTheShellState) {
  std::string state = (temp_ / "shell").string();
  {
    // The inner block destroys this station before the second shell opens the same state
    // directory, as the end of a program would.
    Station s = station("DEMO", kDemoPassword, state);
    EXPECT_EQ(s.shell->broadcastMode(3), 3);
    s.shell->connectionService(0x00, s.id);
  }
  // The next program run finds the connection, the login name and the mode.
  ipx::Endpoint e;
  // Port 0 picks a new free port, which makes this shell another node for the server; the failing
  // verifyLogin below depends on it.
  ASSERT_EQ(e.open({"127.0.0.1", 0, {}}), "");
  ipx::Driver driver(std::move(e));
  Shell again(driver, state);
  uint8_t id = again.connectionOf("FS1");
  ASSERT_NE(id, 0);
  EXPECT_EQ(again.state().connections[id - 1]->loginName, "DEMO");
  EXPECT_EQ(again.broadcastMode(4), 3);
  // Function 01h reads back the connection that function 00h chose in the first run.
  EXPECT_EQ(again.connectionService(0x01, 0), id);
  // From another node the server knows no login: the shell learns that and forgets it.
  EXPECT_FALSE(again.verifyLogin(id));
  EXPECT_EQ(again.state().connections[id - 1]->loginName, "");
}

}  // namespace
}  // namespace lx::testing
