// Screen shows on the PC model with a virtual clock.
#include <gtest/gtest.h>

#include "packing/pc_show.h"
#include "platform/dos/dos.h"
#include "platform/pc/machine.h"
#include "tests/packing/run_tool.h"
#include "tests/packing/show_fakes.h"

namespace lx::show::test {
namespace {

using pc::machine;

class PcShow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The machine is shared by the tests of this program, so each starts from a reset one, with a
    // clock that does not depend on real time.
    machine().reset(std::make_unique<pc::VirtualClock>());
    // These cells differ from the frames in letter and attribute, so a restored screen cannot be
    // mistaken for a frame.
    const auto text = machine().textScreen();
    for (size_t i = 0; i < text.size(); i += 2) {
      text[i] = 'u';
      text[i + 1] = 0x47;
    }
    // Six frames at four per block make two blocks, so playing also crosses a block border.
    show_ = buildShow(numberedFrames(6, 550), 4).bytes;  // 10 ticks per frame
  }
  Screen current() {
    Screen s;
    std::copy(machine().textScreen().begin(), machine().textScreen().end(), s.begin());
    return s;
  }
  uint32_t ticks() { return machine().bios.u32(pc::bda::kTickCount); }

  std::vector<uint8_t> show_;
  PcShowHost host_{[] { return 60000u; }};
};

TEST_F(PcShow, PlaysInTimeAndRestoresScreenAndCursor) {
  const Screen before = current();
  const uint16_t shape = machine().cursorShape();
  const uint32_t start = ticks();
  playShow(host_, openerOf(show_), 0);
  EXPECT_EQ(ticks() - start, 50u);  // five waits of 10 ticks; the last frame is not waited
  EXPECT_TRUE(current() == before);
  EXPECT_EQ(machine().cursorShape(), shape);
}

TEST_F(PcShow, KeyEndsTheShowAndIsTaken) {
  // 1200 ms is about tick 22, while the third frame stands from tick 20 to 30.
  machine().host.schedule(std::chrono::milliseconds(1200),
                          [] { pc::pressKey(pc::hostKeyFor(0x1C0D)); });
  const uint32_t start = ticks();
  playShow(host_, openerOf(show_), kKeepLastFrame);
  EXPECT_LT(ticks() - start, 30u);
  EXPECT_EQ(current()[0], 'C');  // the third frame stayed
  // The key must not stay in the buffer, where the next reader would get it.
  EXPECT_EQ(pc::kbdbuf::count(machine().bios), 0);
}

TEST_F(PcShow, ClickEndsTheShowEvenWhenKeysDoNot) {
  // The key comes at about tick 13 and is ignored; the click, at about tick 31, ends the show
  // during the fourth frame.
  machine().host.schedule(std::chrono::milliseconds(700),
                          [] { pc::pressKey(pc::hostKeyFor(0x1C0D)); });
  machine().host.schedule(std::chrono::milliseconds(1700), [] {
    pc::moveMouse({3, 3, 1, 0});
    pc::moveMouse({3, 3, 0, 0});
  });
  const uint32_t start = ticks();
  playShow(host_, openerOf(show_), kIgnoreKeys);
  EXPECT_GE(ticks() - start, 30u);
  EXPECT_LT(ticks() - start, 40u);
}

TEST_F(PcShow, ShowFileOnTheDosMachine) {
  tooltest::Workstation ws;
  tooltest::writeAll(ws.c() / "LXDOS.DMO", std::string(show_.begin(), show_.end()));
  dos::Dos& d = dos::machineDos();
  d.reset({});
  // Drives count from 0, so 2 is C. It is mapped after the reset and before it is selected.
  d.mapDrive(2, dos::DriveMapping::host(ws.c().string()));
  d.selectDrive(2);
  const uint32_t start = ticks();
  playShowFile("C:\\LXDOS.DMO", kKeepLastFrame, [] { return 60000u; });
  EXPECT_EQ(ticks() - start, 50u);
  // The sixth and last frame stays because of the flag.
  EXPECT_EQ(current()[0], 'F');
  // A missing file plays nothing and says nothing.
  const Screen before = current();
  playShowFile("C:\\NONE.DMO", 0, [] { return 60000u; });
  EXPECT_EQ(ticks() - start, 50u);
  EXPECT_TRUE(current() == before);
}

}  // namespace
}  // namespace lx::show::test
