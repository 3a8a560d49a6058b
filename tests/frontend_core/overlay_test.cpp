// The overlay file of the front end on the overlay manager stand-in: the start, the
// placement against the machine's free EMS and XMS, the read recovery and the silent end
// when the user gives up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/core/exit_handling.h"
#include "frontend/core/main_menu.h"
#include "frontend/core/overlay.h"
#include "frontend/core/settings.h"
#include "platform/dos/dos.h"
#include "platform/memory/ems.h"
#include "platform/memory/overlay_manager.h"
#include "platform/memory/xms.h"
#include "shared/allgtyps.h"
#include "tests/frontend_core/fixture.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"

namespace lx::core {
namespace {

constexpr const char* kProgram = "C:\\LUMAREX\\LXDOS.EXE";

class Overlay : public testing::Test {
 protected:
  void SetUp() override {
    pc.writeFile("LXDOS.EXE", std::string(200000, 'o'));  // more than the overlay image
    memory::machineEms().configure(0);
    memory::machineXms().configure(0);
  }
  void TearDown() override {
    memory::machineOverlays().stop();
    memory::machineEms().configure(0);
    memory::machineXms().configure(0);
  }
  test::PcFixture pc;
};

TEST(OverlayPlacement, MediumForSettingAndFreeMemory) {
  struct Case {
    uint8_t use;
    uint32_t ems, xms;
    int medium;
  } cases[] = {
      {0, 600000, 800000, kOverlayXms},
      {0, 800000, 600000, kOverlayEms},
      {0, 400000, 400000, kOverlayConventional},
      {0, 487680, 0, kOverlayConventional},
      {0, 0, 487681, kOverlayXms},
      {0, 900000, 900000, kOverlayXms},
      {1, 900000, 900000, kOverlayConventional},
      {2, 487680, 0, kOverlayEms},
      {2, 487679, 900000, kOverlayConventional},
      {3, 900000, 487680, kOverlayXms},
      {3, 900000, 100, kOverlayConventional},
      {7, 900000, 900000, kOverlayConventional},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OverlayMedium(c.use, c.ems, c.xms), c.medium)
        << int{c.use} << " " << c.ems << " " << c.xms;
}

// The same table against the stand-ins, whose sizes come in pages and kilobytes.
TEST_F(Overlay, PlacedInTheMachinesFreeMemory) {
  struct Case {
    uint8_t use;
    uint32_t ems, xms;  // bytes, rounded down to pages and KB
    int medium;
  } cases[] = {
      {0, 600000, 800000, kOverlayXms},          {0, 800000, 600000, kOverlayEms},
      {0, 400000, 400000, kOverlayConventional}, {0, 0, 0, kOverlayConventional},
      {1, 900000, 900000, kOverlayConventional}, {2, 600000, 900000, kOverlayEms},
      {2, 400000, 900000, kOverlayConventional}, {3, 900000, 600000, kOverlayXms},
      {3, 900000, 0, kOverlayConventional},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.use) + " " + std::to_string(c.ems) + " " + std::to_string(c.xms));
    memory::Ems& ems = memory::machineEms();
    memory::Xms& xms = memory::machineXms();
    ems.configure(static_cast<uint16_t>(c.ems / memory::kEmsPageSize));
    xms.configure(static_cast<uint16_t>(c.xms / 1024));
    uint16_t emsFree = ems.freePages(), xmsFree = xms.freeKb();
    ASSERT_TRUE(StartOverlayFile(kProgram));
    EXPECT_EQ(PlaceOverlay(c.use), c.medium);
    memory::OverlayManager& m = memory::machineOverlays();
    // The 160,000 bytes of the image take 10 pages or 157 KB; nothing else is taken.
    EXPECT_EQ(emsFree - ems.freePages(), c.medium == kOverlayEms ? 10 : 0);
    EXPECT_EQ(xmsFree - xms.freeKb(), c.medium == kOverlayXms ? 157 : 0);
    memory::OverlayStore store = c.medium == kOverlayEms   ? memory::OverlayStore::Ems
                                 : c.medium == kOverlayXms ? memory::OverlayStore::Xms
                                                           : memory::OverlayStore::File;
    EXPECT_EQ(m.store(), store);
    if (c.medium == kOverlayEms) {
      EXPECT_EQ(std::string(ems.name(m.emsHandle())->data(), 8), "Zelko Lu");
    }
    EXPECT_TRUE(m.bufferedBytes(0).empty());  // the buffer is cleared
    LoadCommandOverlay(505);
    EXPECT_EQ(m.bufferedBytes(505 % m.overlayCount()), std::vector<uint8_t>(4096, 'o'));
    m.stop();
    EXPECT_EQ(ems.freePages(), emsFree);
    EXPECT_EQ(xms.freeKb(), xmsFree);
  }
}

TEST_F(Overlay, ProgramFileThenOvrThenGiveUp) {
  memory::OverlayManager& m = memory::machineOverlays();
  ASSERT_TRUE(StartOverlayFile(kProgram));
  EXPECT_EQ(m.fileName(), kProgram);
  EXPECT_EQ(m.bufferSize(), memory::kOverlaySize + kOverlayBufferExtra);
  std::filesystem::remove(pc.programDir() / "LXDOS.EXE");
  pc.writeFile("LXDOS.OVR", "overlays");
  ASSERT_TRUE(StartOverlayFile(kProgram));
  EXPECT_EQ(m.fileName(), "C:\\LUMAREX\\LXDOS.OVR");
  EXPECT_EQ(m.imageBytes(), 8u);
  std::filesystem::remove(pc.programDir() / "LXDOS.OVR");
  EXPECT_FALSE(StartOverlayFile(kProgram));
  EXPECT_FALSE(m.started());
  // A path longer than 40 characters is cut before it is opened.
  std::filesystem::create_directories(pc.programDir() / "ABCDEFGH" / "ABCDEFGH" / "ABCDEFGH");
  std::ofstream(pc.programDir() / "ABCDEFGH" / "ABCDEFGH" / "ABCDEFGH" / "LX") << "x";
  ASSERT_TRUE(StartOverlayFile("C:\\LUMAREX\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\LXDOS.EXE"));
  EXPECT_EQ(m.fileName(), "C:\\LUMAREX\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\LX");
}

TEST_F(Overlay, StaleHandleIsReopenedOtherErrorsAsk) {
  ASSERT_TRUE(StartOverlayFile(kProgram));
  PlaceOverlay(kMemoryDisk);
  memory::OverlayManager& m = memory::machineOverlays();
  uint16_t first = m.fileHandle();
  dos::machineDos().close(first);  // the handle went stale during a pop-up
  LoadCommandOverlay(505);
  EXPECT_EQ(m.bufferedBytes(505 % m.overlayCount()).size(), 4096u);
  EXPECT_TRUE(dos::machineDos().seek(m.fileHandle(), 0, dos::kSeekStart).ok());
  // A failure that reopening does not cure goes to the question; no means give up.
  int reads = 0, asked = 0;
  auto failing = [&](uint16_t) -> uint16_t { return ++reads, 30; };
  EXPECT_EQ(
      RecoverOverlayRead(failing, 0, [&](uint16_t e) { return ++asked, e != 30 || asked < 3; }),
      30);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(reads, 3);
  // A stale handle whose file cannot be reopened asks as well.
  reads = asked = 0;
  auto stale = [&](uint16_t) -> uint16_t { return ++reads, 6; };
  std::filesystem::remove(pc.programDir() / "LXDOS.EXE");
  EXPECT_EQ(RecoverOverlayRead(stale, 0, [&](uint16_t) { return ++asked, false; }), 6);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(asked, 1);
}

// The whole way of a read error on the headless screen: the question, Esc, run-time
// error 209 and no fatal window.
TEST_F(Overlay, ReadErrorTheUserGivesUpEndsSilently) {
  InitScreen();
  InitMouse();
  InstallDispatcher();
  pc.recordScreens();
  ASSERT_TRUE(StartOverlayFile(kProgram));
  PlaceOverlay(kMemoryDisk);
  std::filesystem::remove(pc.programDir() / "LXDOS.EXE");
  dos::machineDos().close(memory::machineOverlays().fileHandle());
  pc.when("nachgeladen werden.  (6)", KESC);
  int code = -1;
  try {
    Dispatch(510);  // system information lives in an overlay
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, memory::kOverlayReadError);
    size_t seen = pc.screens().size();
    code = ExitProcedure(end);
    EXPECT_EQ(pc.screens().size(), seen);  // nothing more was shown
  }
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(pc.scriptDone());
  EXPECT_FALSE(pc.sawText("SYSTEM"));
  EXPECT_FALSE(pc.sawText("schwerer Fehler"));
  DoneScreen();
}

}  // namespace
}  // namespace lx::core
