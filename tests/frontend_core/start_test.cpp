// The whole front end on the headless screen against a real lxserver: the start paths,
// the main menu with and without console rights, the console, the change of server and
// the fatal ends, among them a server that stops answering.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <string>

#include "frontend/api/connection.h"
#include "frontend/api/server_lookup.h"
#include "frontend/core/broadcast.h"
#include "frontend/core/front_end.h"
#include "frontend/core/overlay.h"
#include "frontend/core/program.h"
#include "platform/ipx/header.h"
#include "platform/memory/ems.h"
#include "platform/memory/xms.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/machine.h"
#include "server/core/bindery.h"
#include "server/store/store.h"
#include "shared/allgtyps.h"
#include "tests/api/live_server.h"
#include "tests/frontend_core/fixture.h"
#include "tests/frontend_core/server_process.h"
#include "toolkit/event_queue.h"

namespace lx::core {
namespace {

using api::test::LiveServer;

class Start : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new LiveServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override { Open({}); }
  void TearDown() override {
    station_.reset();
    pc_.reset();
  }
  void Open(const test::MachineOptions& options) {
    station_.reset();
    pc_.reset();
    test::MachineOptions o = options;
    o.virtualClock = false;
    pc_ = std::make_unique<test::PcFixture>(o);
    station_ = std::make_unique<api::test::Station>(server_->address(ipx::kFileServerSocket));
    ASSERT_TRUE(station_->login(LiveServer::kUser, api::test::kPassword));
    pc_->recordScreens();
  }
  int Run(const std::string& commandLine) {
    program().commandLine = commandLine;
    return RunFrontEnd();
  }
  static void SetRights(int rights) {
    std::string cmd = std::string(LX_BIN_DIR) + "/lxserver user rights DEMO " +
                      std::to_string(rights) + " --data " + server_->dataDir().string() +
                      " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  test::PcFixture& pc() { return *pc_; }
  std::string Dump() const {
    return pc_->screens().empty() ? std::string("(no screen)") : pc_->screens().back();
  }

  static LiveServer* server_;
  std::unique_ptr<test::PcFixture> pc_;
  std::unique_ptr<api::test::Station> station_;
};
LiveServer* Start::server_ = nullptr;

test::MachineOptions DosVersion(uint8_t major, uint8_t minor) {
  test::MachineOptions o;
  o.dosMajor = major;
  o.dosMinor = minor;
  return o;
}

TEST_F(Start, LowerCaseCommandLineReachesTheMainMenu) {
  pc().when("Kommunikation", KESC);
  EXPECT_EQ(Run("server=lumarex"), 0);
  EXPECT_EQ(program().serverName, "LUMAREX");
  EXPECT_EQ(program().userIdText.size(), 8u);
  EXPECT_TRUE(pc().sawText("Zelko Lumarex")) << Dump();
  EXPECT_TRUE(pc().sawText("Kommunikation")) << Dump();
}

// The cursor's place and shape found at start come back at the end, a hidden cursor too.
TEST_F(Start, EndRestoresTheCursorFoundAtStart) {
  for (uint16_t shape : {uint16_t{0x0407}, uint16_t{0x2607}}) {
    SCOPED_TRACE(shape);
    Open({});
    pc::Regs r;
    r.ax = 0x0100;
    r.cx = shape;
    pc::machine().interrupt(0x10, r);
    r.ax = 0x0200;
    r.bx = 0;
    r.dx = 7 << 8 | 5;
    pc::machine().interrupt(0x10, r);
    pc().when("Kommunikation", KESC);
    EXPECT_EQ(Run("SERVER=LUMAREX"), 0);
    EXPECT_TRUE(pc().scriptDone()) << Dump();
    EXPECT_EQ(pc::machine().bios.u16(pc::bda::kCursorPos), 7 << 8 | 5);
    EXPECT_EQ(pc::machine().bios.u16(pc::bda::kCursorShape), shape);
  }
}

TEST_F(Start, ServerKeyIsSearchedFirstAnywhereInTheText) {
  pc().when("Kommunikation", KESC);
  EXPECT_EQ(Run("APINAME=NICHTDA SERVER=LUMAREX"), 0);
  EXPECT_EQ(program().serverName, "LUMAREX");
  EXPECT_FALSE(pc().sawText("SERVER")) << Dump();
}

TEST_F(Start, OneFaxServerWithoutConfigurationConnectsWithoutAsking) {
  pc().when("Kommunikation", KESC);
  EXPECT_EQ(Run(""), 0);
  EXPECT_EQ(program().serverName, "LUMAREX");
  EXPECT_FALSE(pc().sawText("SERVER")) << Dump();
}

TEST_F(Start, ConfigurationFileIsReadOnlyWithoutCommandLine) {
  pc().writeFile("LXDOS.INI", "SERVER=NICHTDA\r\n");
  pc().when("SERVER", KESC);  // the named server is missing: the choice list
  EXPECT_EQ(Run(""), 0);
  EXPECT_TRUE(pc().sawText("LUMAREX")) << Dump();
  EXPECT_FALSE(pc().sawText("Kommunikation"));
  EXPECT_EQ(program().serverName, "");
  Open({});
  pc().writeFile("LXDOS.INI", "SERVER=NICHTDA\r\n");
  pc().when("Kommunikation", KESC);
  EXPECT_EQ(Run("server=lumarex"), 0);
  EXPECT_FALSE(pc().sawText("SERVER"));
}

TEST_F(Start, DosVersionBelowThreeTenIsRefused) {
  Open(DosVersion(3, 0));
  pc().when("DOS-Version", KESC);
  EXPECT_EQ(Run("SERVER=LUMAREX"), 0);
  EXPECT_TRUE(pc().sawText("DOS-Version größer oder gleich 3.10 erwartet!")) << Dump();
  EXPECT_FALSE(pc().sawText("Kommunikation"));
  EXPECT_EQ(pc::machine().bios.u16(pc::bda::kCursorPos), 22 << 8);  // column 1, line 23
  Open(DosVersion(3, 10));
  pc().when("Kommunikation", KESC);
  EXPECT_EQ(Run("SERVER=LUMAREX"), 0);
  EXPECT_TRUE(pc().sawText("Kommunikation")) << Dump();
}

TEST_F(Start, ConsoleEntryAndConsoleNeedTheRight) {
  SetRights(2);
  pc().when("Kommunikation", AltS, sb1_CtrlTaste | sb1_AltTaste);
  pc().when("Sorry", KESC);
  pc().when("Kommunikation", KESC);
  EXPECT_EQ(Run("SERVER=LUMAREX"), 0);
  SetRights(6);
  EXPECT_TRUE(pc().sawText("Einstellungen")) << Dump();
  EXPECT_FALSE(pc().sawText("Lumarex Konsole"));
  EXPECT_TRUE(pc().sawText("no Zelko Lumarex ConsoleOperator Rights"));
  EXPECT_TRUE(pc().scriptDone());
}

TEST_F(Start, ConsoleSendsKeysUntilShiftEsc) {
  pc().when("Lumarex Konsole", 'L');
  pc().when("Shift-Esc beendet", KESC);  // without Shift: a key for the server
  pc().when("001Bh", KESC, sb1_ShiftLinks);
  pc().when("Kommunikation", KESC);
  EXPECT_EQ(Run("SERVER=LUMAREX"), 0);
  EXPECT_TRUE(pc().scriptDone()) << Dump();
  EXPECT_TRUE(pc().sawText("Zelko Lumarex Server"));
}

TEST_F(Start, HelpAndSystemInformationFromTheMenu) {
  pc().when("Kommunikation", KF1);
  pc().when("HILFE", KESC);
  pc().when("Kommunikation", ShiftF1);
  pc().when("SYSTEM", KESC);
  pc().when("Kommunikation", KESC);
  EXPECT_EQ(Run("SERVER=LUMAREX"), 0);
  EXPECT_TRUE(pc().scriptDone()) << Dump();
  EXPECT_TRUE(pc().sawText("Server   : LUMAREX"));
}

TEST_F(Start, AltHeldAtStartAsksTheResidentQuestion) {
  pc::machine().bios.set8(pc::bda::kShiftFlags1, sb1_AltTaste);
  pc().when("resident", 'n');
  EXPECT_EQ(Run("SERVER=LUMAREX"), 0);
  EXPECT_TRUE(pc().sawText("Soll Zelko Lumarex resident")) << Dump();
  EXPECT_FALSE(pc().sawText("Kommunikation"));
}

// The whole start places the overlays by the machine's free EMS and XMS (optimised
// setting: 786,432 EMS bytes beat 599,040 XMS bytes); the system information shows both,
// and the end of the program gives the EMS pages back.
TEST_F(Start, OverlaysGoToTheMachinesFreeMemory) {
  memory::machineEms().configure(48);
  memory::machineXms().configure(585);
  pc().writeFile("LXDOS.EXE", std::string(200000, 'o'));  // more than the overlay image
  pc().when("Kommunikation", ShiftF1);
  pc().when("SYSTEM", KESC);
  pc().when("Kommunikation", KESC);
  EXPECT_EQ(Run("SERVER=LUMAREX"), 0);
  EXPECT_TRUE(pc().scriptDone()) << Dump();
  EXPECT_EQ(OverlayMediumInUse(), kOverlayEms);
  EXPECT_TRUE(pc().sawText("EMS      : 608 KB frei")) << Dump();  // 10 pages hold the image
  EXPECT_TRUE(pc().sawText("XMS      : 585 KB frei"));
  EXPECT_EQ(memory::machineEms().freePages(), 48);
  memory::machineEms().configure(0);
  memory::machineXms().configure(0);
  Open({});
  pc().when("Kommunikation", KESC);
  EXPECT_EQ(Run("SERVER=LUMAREX"), 0);
  EXPECT_EQ(OverlayMediumInUse(), kOverlayConventional);
}

TEST_F(Start, AltTDoesNothing) {
  pc().when("Kommunikation", AltT);
  pc().when("Kommunikation", KESC);
  EXPECT_EQ(Run("SERVER=LUMAREX"), 0);
  ASSERT_TRUE(pc().scriptDone());
  size_t menus = 0;
  for (const auto& s : pc().screens()) menus += s.find("Kommunikation") != std::string::npos;
  EXPECT_EQ(menus, 1u);  // one menu screen: nothing opened over it
}

TEST_F(Start, ChangeOfServerLeftWithEscKeepsTheConnection) {
  pc().when("Kommunikation", CtrlF11);
  pc().when("SERVER", KESC);
  pc().when("Kommunikation", 'L');  // the console still talks to the server
  pc().when("Shift-Esc beendet", KESC, sb1_ShiftRechts);
  pc().when("Kommunikation", KESC);
  EXPECT_EQ(Run("SERVER=LUMAREX"), 0);
  EXPECT_TRUE(pc().scriptDone()) << Dump();
  EXPECT_EQ(program().serverName, "LUMAREX");
}

// Broadcast messages wait on two attached servers: the poll at the main menu shows both
// one after the other, each in a box numbered 1, and leaves the preferred connection as
// it was. (Polling a connection number that is not in use falls back to the default
// server, as the shell does, so FS1's message may come first.)
TEST_F(Start, BroadcastsOfTwoServersInOnePoll) {
  LiveServer second;
  netware::Shell& shell = *api::netWareShell();
  uint8_t completion = 0;
  uint8_t id = shell.attach("FS2", second.address(ipx::kFileServerSocket), completion);
  ASSERT_EQ(id, 2);
  ASSERT_EQ(shell.login(id, LiveServer::kUser, api::test::kPassword), 0);
  const std::array<std::string, 2> texts = {"Nachricht von FS1", "Nachricht von FS2"};
  for (size_t i = 0; i < 2; ++i) {
    std::string cmd = std::string(LX_BIN_DIR) + "/lxserver send --user DEMO --data " +
                      (i == 0 ? server_->dataDir() : second.dataDir()).string() + " '" + texts[i] +
                      "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  shell.connectionService(0x00, 2);  // FS2 preferred
  std::array<bool, 2> closed{};
  std::array<uint32_t, 2> shownAt{};  // BIOS ticks
  bool menuClosed = false;
  auto record = IdleHook;
  IdleHook = [&] {
    record();
    const std::string& now = pc().screens().back();
    for (size_t i = 0; i < 2; ++i)
      if (!closed[i] && now.find(texts[i]) != std::string::npos) {
        closed[i] = true;
        shownAt[i] = pc::machine().bios.u32(pc::bda::kTickCount);
        pc().screen().key(KESC);
        return;
      }
    if (closed[0] && closed[1] && !menuClosed && now.find("BROADCAST") == std::string::npos) {
      menuClosed = true;
      pc().screen().key(KESC);
    }
  };
  EXPECT_EQ(Run("SERVER=LUMAREX"), 0);
  EXPECT_TRUE(closed[0] && closed[1] && menuClosed) << Dump();
  EXPECT_TRUE(pc().sawText("NOVELL BROADCAST (1)"));
  EXPECT_FALSE(pc().sawText("NOVELL BROADCAST (2)"));
  EXPECT_EQ(shell.connectionService(0x01, 0), 2);
  uint32_t apart = shownAt[0] > shownAt[1] ? shownAt[0] - shownAt[1] : shownAt[1] - shownAt[0];
  EXPECT_LT(apart, kPollTicks);  // within one poll, not the next one
}

// A bindery with a second fax API object and one with a 47-character name, both at
// the address of the real one.
class TwoServers : public Start {
 protected:
  static void SetUpTestSuite() {
    Start::SetUpTestSuite();
    std::array<uint8_t, api::kAddressSize> address{};
    {
      test::PcFixture pc;
      api::test::Station station(server_->address(ipx::kFileServerSocket));
      ASSERT_TRUE(station.login(LiveServer::kUser, api::test::kPassword));
      ASSERT_EQ(api::LookupServerAddress("LUMAREX", api::kFaxApiObjectType, address), 0);
    }
    ipx::Address fax = ipx::Address::fromBytes(address);
    auto store = server::Store::open(server_->storeFile(), false);
    server::Bindery(*store).advertise(server::kTypeFaxApi, kLongName, fax);
  }
  static constexpr const char* kLongName = "LUMAREX-MIT-EINEM-SEHR-LANGEN-NAMEN-47-ZEICHEN!";
};

TEST_F(TwoServers, ChoiceListAtStartAndEscEnds) {
  pc().when("SERVER", KESC);
  EXPECT_EQ(Run(""), 0);
  EXPECT_TRUE(pc().sawText("LUMAREX-MIT")) << Dump();
  EXPECT_FALSE(pc().sawText("Kommunikation"));
  Open({});
  pc().when("SERVER", KRet);
  pc().when("Kommunikation", KESC);
  EXPECT_EQ(Run(""), 0);
  EXPECT_TRUE(pc().scriptDone());
  EXPECT_FALSE(program().serverName.empty());
}

TEST_F(TwoServers, SixtyCharacterNameUsesItsFirst47) {
  ASSERT_EQ(std::string(kLongName).size(), 47u);
  pc().when("Kommunikation", KESC);
  EXPECT_EQ(Run(std::string("SERVER=") + kLongName + "-UND-DREIZEHN"), 0);
  EXPECT_EQ(program().serverName, kLongName);
  EXPECT_TRUE(pc().sawText("Kommunikation")) << Dump();
}

// A server of its own that stops answering once the main menu is up: the next request
// goes unanswered, the transport's no-reply end shows the fatal window with code 11 and
// address 0000:0000, and the program ends with 0.
TEST(ServerStops, NoReplyShowsTheFatalWindowAndEndsWithZero) {
  LiveServer server;
  pid_t pid = test::ServerProcess(server);
  ASSERT_GT(pid, 0);
  test::MachineOptions o;
  o.virtualClock = false;
  test::PcFixture pc(o);
  // The driver's clock runs 50 ticks ahead at every wait once the server is stopped, so
  // the four retransmissions after 200 ticks each take no real time.
  bool stopped = false;
  uint16_t ahead = 0;
  ipx::DriverClock clock = ipx::hostDriverClock();
  ipx::DriverClock fast{[&, ticks = clock.ticks] { return static_cast<uint16_t>(ticks() + ahead); },
                        [&, wait = clock.waitReadable](int fd, int maxMs) {
                          wait(fd, maxMs);
                          if (stopped) ahead = static_cast<uint16_t>(ahead + 50);
                        }};
  api::test::Station station(server.address(ipx::kFileServerSocket), fast);
  ASSERT_TRUE(station.login(LiveServer::kUser, api::test::kPassword));
  pc.recordScreens();
  auto record = IdleHook;
  IdleHook = [&] {
    record();
    if (!stopped && pc.sawText("Lumarex Konsole")) {
      stopped = ::kill(pid, SIGSTOP) == 0;
      pc.screen().key('L');  // the console asks for the rights: a request
    }
  };
  pc.when("Fehler", KESC);
  program().commandLine = "SERVER=LUMAREX";
  int code = RunFrontEnd();
  ::kill(pid, SIGCONT);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(pc.scriptDone()) << (pc.screens().empty() ? "" : pc.screens().back());
  EXPECT_TRUE(pc.sawText("Es ist ein schwerer Fehler aufgetreten."));
  EXPECT_TRUE(pc.sawText("Fehler·: 11"));
  EXPECT_TRUE(pc.sawText("Addr···: 0000:0000"));
  EXPECT_FALSE(pc.sawText("Shift-Esc beendet"));  // the console never opened
  IdleHook = nullptr;
}

}  // namespace
}  // namespace lx::core
