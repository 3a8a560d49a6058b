// The front end's own windows on the headless screen: the fatal error window, the
// numbered broadcast boxes, the continue and overlay questions, the presets menu, the
// start screen.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "frontend/api/packet.h"
#include "frontend/core/broadcast.h"
#include "frontend/core/console.h"
#include "frontend/core/exit_handling.h"
#include "frontend/core/main_menu.h"
#include "frontend/core/program.h"
#include "frontend/core/session.h"
#include "frontend/core/settings_dialog.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/machine.h"
#include "shared/allgtyps.h"
#include "tests/api/fake_server.h"
#include "tests/frontend_core/fixture.h"
#include "toolkit/colours.h"
#include "toolkit/commands.h"
#include "toolkit/event_queue.h"
#include "toolkit/keyboard.h"
#include "toolkit/message_box.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"

namespace lx::core {
namespace {

class Windows : public testing::Test {
 protected:
  void SetUp() override {
    InitScreen();
    InitMouse();
    InstallDispatcher();
    pc.recordScreens();
  }
  void TearDown() override { DoneScreen(); }
  test::PcFixture pc;
};

TEST_F(Windows, ForcedEndWithCode11ShowsTheFatalWindow) {
  pc.when("Fehler", KESC);
  EXPECT_EQ(ExitProcedure(ProgramEnd{11, 0, 0}), 0);
  EXPECT_TRUE(pc.sawText("Es ist ein schwerer Fehler aufgetreten."));
  EXPECT_TRUE(pc.sawText("Fehler·: 11"));
  EXPECT_TRUE(pc.sawText("Addr···: 0000:0000"));
  EXPECT_TRUE(pc.scriptDone());
}

TEST_F(Windows, OverlayReadErrorEndsWithoutAWindow) {
  EXPECT_EQ(ExitProcedure(ProgramEnd{209, 0x1234, 0x10}), 0);
  EXPECT_EQ(ExitProcedure(ProgramEnd{0, 0, 0}), 0);
  EXPECT_TRUE(pc.screens().empty());
}

TEST_F(Windows, BroadcastWhileABoxIsOpenIsNumberedTwo) {
  bool second = false;
  auto record = IdleHook;
  IdleHook = [&] {
    record();
    if (!second && pc.sawText("NOVELL BROADCAST (1)")) {
      second = true;
      pc.when("NOVELL BROADCAST (2)", KESC);
      pc.when("NOVELL BROADCAST (1)", KESC);
      ShowBroadcast("Zweite Nachricht");
    }
  };
  ShowBroadcast(std::string(100, 'x'));
  EXPECT_TRUE(second);
  EXPECT_TRUE(pc.sawText(std::string(70, 'x')));
  EXPECT_FALSE(pc.sawText(std::string(71, 'x')));
  EXPECT_TRUE(pc.sawText("Zweite Nachricht"));
  EXPECT_TRUE(pc.scriptDone());
  EXPECT_EQ(OpenBroadcastBoxes(), 0);
}

TEST_F(Windows, ContinueQuestionAnswers) {
  pc.when("Wollen Sie die Arbeit fortsetzen?", KRet);
  EXPECT_TRUE(ContinueQuestion(7));
  EXPECT_TRUE(pc.sawText("Es ist ein Fehler aufgetreten. (7)"));
  pc.when("Wollen Sie die Arbeit fortsetzen?", 0x320D);  // Ctrl-M: character 13 as well
  EXPECT_TRUE(ContinueQuestion(9));
  pc.when("Wollen Sie die Arbeit fortsetzen?", KESC);
  EXPECT_FALSE(ContinueQuestion(8));
  pc.when("nachgeladen werden.  (30)", 'w');
  EXPECT_TRUE(AskOverlayRetry(30));
  pc.when("nachgeladen werden.  (31)", KESC);
  EXPECT_FALSE(AskOverlayRetry(31));
}

TEST_F(Windows, DesignerPresetFromTheMenu) {
  Settings s;
  s.setDefaults();
  pc.when("FARBVORGABE", 'd');
  ASSERT_TRUE(ChooseColourPreset(s));
  EXPECT_EQ(s.u8(3), 0x57);
  EXPECT_EQ(s.u8(4), 0x07);
  EXPECT_EQ(s.u8(5), 0x17);
  EXPECT_EQ(s.u8(6), 0x0F);
  pc.when("HOTKEYS", '1');
  ASSERT_TRUE(ChooseHotkey(s));
  EXPECT_EQ(s.hotkeyIndex(), 4);
  pc.when("HOTKEYS", KESC);
  EXPECT_FALSE(ChooseHotkey(s));
}

TEST_F(Windows, SettingsDialogStoresAPresetAndAppliesIt) {
  program().userIdText = "0000ABCD";
  program().userName = "demo";
  pc.when("EINSTELLUNGEN (DEMO)", KF5);
  pc.when("FARBVORGABE", 'd');
  pc.when("EINSTELLUNGEN (DEMO)", KF10);
  SettingsDialog();
  ASSERT_TRUE(pc.scriptDone());
  Settings stored;
  LoadOrSave(stored, kLoad);
  EXPECT_EQ(stored.u8(3), 0x57);
  EXPECT_EQ(stored.u8(5), 0x17);
  EXPECT_EQ(settings().bytes, stored.bytes);
  EXPECT_EQ(Colors.WinHead, 0x57);
  // Leaving without a change stores nothing.
  std::filesystem::remove(pc.programDir() / "0000ABCD.DAT");
  pc.when("EINSTELLUNGEN (DEMO)", KESC);
  SettingsDialog();
  EXPECT_FALSE(std::filesystem::exists(pc.programDir() / "0000ABCD.DAT"));
}

// The start screen plays LXDOS.DMO from the program directory (the show built into the
// programs' folder): a frame is seen, a key ends it early, the screen comes back.
TEST_F(Windows, StartScreenPlaysUntilAKey) {
  std::filesystem::copy_file(std::string(LX_BIN_DIR) + "/LXDOS.DMO", pc.programDir() / "LXDOS.DMO");
  pc::Clock& clock = pc::machine().clock();
  auto play = [&](bool pressKey) {
    std::vector<std::string> seen;
    pc::Micros start = clock.now();
    for (int i = 1; i <= 60; ++i)
      pc::machine().host.schedule(start + pc::Micros(50000 * i),
                                  [&] { seen.push_back(pc.screen().screenText()); });
    if (pressKey) {
      pc.screen().pause(pc::Micros(300000));
      pc.screen().key(' ');
    }
    ShowStartScreen();
    return std::pair(clock.now() - start, seen);
  };
  auto [early, frames] = play(true);
  bool frameSeen = false;
  for (const auto& s : frames) frameSeen |= s.find("╔════") != std::string::npos;
  EXPECT_TRUE(frameSeen);
  EXPECT_LT(early, pc::Micros(800000));
  EXPECT_EQ(pc.screen().screenText().find("╔"), std::string::npos);  // the screen is back
  auto [whole, all] = play(false);
  EXPECT_GT(whole, pc::Micros(1500000));  // the frames' own times
  bool lastSeen = false;
  for (const auto& s : all) lastSeen |= s.find("Netzwerk-Fax für NetWare") != std::string::npos;
  EXPECT_TRUE(lastSeen);
  // Switched off, or without the file, nothing is shown and no time passes.
  program().showStartScreen = false;
  EXPECT_EQ(play(false).first, pc::Micros(0));
  program().showStartScreen = true;
  std::filesystem::remove(pc.programDir() / "LXDOS.DMO");
  EXPECT_EQ(play(false).first, pc::Micros(0));
}

// Alt-C while the calculator is open does not open it again; a disabled command does not
// start; Alt-S without Ctrl is the send journal's function.
TEST_F(Windows, GlobalKeysRunEachCommandOnceAndAltSIsTheSendJournal) {
  int calculators = 0, journals = 0;
  SetCommandFunction(501, [&] {
    ++calculators;
    MessageBox(2, "RECHNER", "Rechner offen");
  });
  SetCommandFunction(502, [] { MessageBox(2, "UHR", "Uhr offen"); });
  SetCommandFunction(505, [&] { ++journals; });
  pc.when("Uhr offen", AltC);  // over the clock: the calculator opens
  pc.when("Rechner offen", AltC);
  pc.when("Rechner offen", KESC);
  pc.when("Uhr offen", KESC);
  RunGlobalCommand(502);
  EXPECT_TRUE(pc.scriptDone());
  EXPECT_EQ(calculators, 1);
  SetGlobalCommandDisabled(501, true);
  RunGlobalCommand(501);
  EXPECT_EQ(calculators, 1);
  SetGlobalCommandDisabled(501, false);
  pc::machine().bios.set8(pc::bda::kShiftFlags1, sb1_AltTaste);
  RunGlobalCommand(509);
  EXPECT_EQ(journals, 1);
  pc::machine().bios.set8(pc::bda::kShiftFlags1, 0);
  for (Word c : {501, 502, 505}) SetCommandFunction(c, nullptr);
}

// The console against a scripted server: each block's reply lands at block x 480, the
// cursor follows only the replies of blocks 0 to 2, a key is sent with pressed = 1 and
// repeated with 0, and the server's end bit ends the console and brings the screen back.
TEST_F(Windows, ConsoleCopiesBlocksAndMovesTheCursorForTheFirstThree) {
  api::test::FakeServer server;
  api::test::ClientRig rig(server);
  ASSERT_TRUE(rig.connect(0x5000));
  struct Seen {
    uint16_t block, key;
    int column, row;
    uint8_t cell;  // the first character of the block before it
  };
  std::vector<Seen> seen;
  int lastBlock = -1;
  server.setAnswer([&](const api::FaxPacket& rq) -> std::optional<api::FaxPacket> {
    api::FaxPacket reply = api::test::replyTo(rq, 0, 0);
    if (rq.function() == 87) {
      reply.setLength(2);
      reply.payload()[0] = kConsoleRight;
      return reply;
    }
    uint16_t block = static_cast<uint16_t>(rq.position());
    auto screen = pc::machine().textScreen();
    seen.push_back({block, rq.key(), pc::machine().cursorColumn(), pc::machine().cursorRow(),
                    lastBlock < 0 ? uint8_t{0} : screen[size_t(lastBlock) * 480]});
    lastBlock = block;
    reply.setLength(480);
    std::memset(reply.payload(), 'A' + seen.size() % 26, 480);
    bool end = seen.size() == 20;
    reply.setU8(api::field::kPosition, static_cast<uint8_t>((end ? 1 : 0) | 4));
    reply.setU8(api::field::kPosition + 1, static_cast<uint8_t>(seen.size()));  // column
    reply.setU8(api::field::kPosition + 2, static_cast<uint8_t>(block));        // line
    return reply;
  });
  pc.screen().key('x');
  std::string before = pc.screen().screenText();
  ServerConsole();
  ASSERT_EQ(seen.size(), 20u);
  for (size_t i = 1; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].block, i < 9 ? i : 2 + (i - 9) % 7);
    EXPECT_EQ(seen[i].cell, 'A' + i % 26);  // the reply before landed in its block
    // The cursor stands where the last reply of blocks 0 to 2 put it.
    size_t mover = i - 1;
    while (seen[mover].block > 2) --mover;
    EXPECT_EQ(seen[i].column, static_cast<int>(mover + 1));
    EXPECT_EQ(seen[i].row, seen[mover].block);
  }
  // Before the key 0, with it pressed = 1, after it its byte again with pressed = 0.
  size_t k = 0;
  while (k < seen.size() && seen[k].key == 0) ++k;
  ASSERT_LT(k + 1, seen.size());
  EXPECT_EQ(seen[k].key, 0x100 + 'x');
  for (size_t i = k + 1; i < seen.size(); ++i) EXPECT_EQ(seen[i].key, 'x') << i;
  EXPECT_EQ(pc.screen().screenText(), before);
}

// Key bytes go to the server as the toolkit's reader hands them out: an extended key as
// 0 and then its scan code, any other key (the character E0h too) as its character.
TEST_F(Windows, ConsoleSendsKeyBytesAsTheToolkitReadsThem) {
  api::test::FakeServer server;
  api::test::ClientRig rig(server);
  ASSERT_TRUE(rig.connect(0x5000));
  std::vector<uint16_t> keys;
  server.setAnswer([&](const api::FaxPacket& rq) -> std::optional<api::FaxPacket> {
    api::FaxPacket reply = api::test::replyTo(rq, 0, 0);
    if (rq.function() == 87) {
      reply.setLength(2);
      reply.payload()[0] = kConsoleRight;
      return reply;
    }
    keys.push_back(rq.key());
    reply.setU8(api::field::kPosition, keys.size() == 5 ? 1 : 0);
    return reply;
  });
  StuffKey(0x4800);  // cursor up
  StuffKey(0x00E0);  // the character E0h typed on the numeric pad
  StuffKey(0x1E61);
  ServerConsole();
  EXPECT_EQ(keys, (std::vector<uint16_t>{0x100, 0x148, 0x1E0, 0x161, 0x061}));
}

TEST_F(Windows, TemporaryLeaveIsRefusedWhenNotResident) {
  pc.when("residenten", KESC);
  Dispatch(508);
  EXPECT_TRUE(pc.sawText("Temporäres Verlassen nur im"));
  EXPECT_TRUE(pc.scriptDone());
}

}  // namespace
}  // namespace lx::core
