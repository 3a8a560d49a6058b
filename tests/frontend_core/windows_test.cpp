// The front end's own windows on the headless screen: the fatal error window, the
// numbered broadcast boxes, the continue and overlay questions, the presets menu, the
// start screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/core/broadcast.h"
#include "frontend/core/exit_handling.h"
#include "frontend/core/main_menu.h"
#include "frontend/core/program.h"
#include "frontend/core/session.h"
#include "frontend/core/settings_dialog.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/machine.h"
#include "shared/allgtyps.h"
#include "tests/frontend_core/fixture.h"
#include "toolkit/colours.h"
#include "toolkit/commands.h"
#include "toolkit/event_queue.h"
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

TEST_F(Windows, TemporaryLeaveIsRefusedWhenNotResident) {
  pc.when("residenten", KESC);
  Dispatch(508);
  EXPECT_TRUE(pc.sawText("Temporäres Verlassen nur im"));
  EXPECT_TRUE(pc.scriptDone());
}

}  // namespace
}  // namespace lx::core
