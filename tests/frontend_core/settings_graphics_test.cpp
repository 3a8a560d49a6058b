// The graphics test of the dialog "EXTRAS" on the PC model: the picture in the graphics
// mode, the six beeps, the text screen and the global record as they were afterwards,
// and the refusals of a zero value and of a mode the adapter lacks.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "frontend/core/settings.h"
#include "frontend/core/settings_graphics.h"
#include "platform/pc/framebuffer.h"
#include "platform/pc/machine.h"
#include "platform/pc/video.h"
#include "tests/frontend_core/fixture.h"
#include "toolkit/event_queue.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"

namespace lx::core {
namespace {

// Video mode and picture taken at the same moment, so the two can be checked against each other.
struct Seen {
  uint8_t mode = 0;
  pc::Framebuffer picture;
};

class GraphicsTestTest : public testing::Test {
 protected:
  void SetUp() override {
    InitScreen();
    InitMouse();
    pc.recordScreens();
    settings().setDefaults();
    // The global record gets mode 16 with 640 by 350. A test run with other values would show if
    // it left them behind in the record.
    settings().setGraphicsMode(16);
    settings().setXResolution(640);
    settings().setYResolution(350);
    // Known text in a known colour, which has to be back after the return from graphics mode.
    ClearScreen(0x1E);
    WriteStrAttr(3, 4, 0x1E, "Text vor dem Test");
  }
  void TearDown() override { DoneScreen(); }
  // What the screen shows `after` microseconds from now.
  std::optional<Seen>& watch(int64_t after) {
    // GraphicsTest does not return until it is over, so the capture must be scheduled before the
    // call. The machine's clock triggers it in the middle, and the returned reference is read
    // afterwards.
    pc::machine().host.schedule(pc::machine().clock().now() + pc::Micros(after), [this] {
      seen_ = Seen{pc::machine().videoMode(), pc::captureFramebuffer(pc::machine())};
    });
    return seen_;
  }
  std::vector<uint8_t> textBytes() const {
    // Characters and attributes as they lie in text memory, so a restored text with wrong colours
    // would also be noticed.
    auto t = pc::machine().video.colour();
    return {t.begin(), t.begin() + pc::kTextBytes};
  }
  static Settings values(uint8_t mode, uint16_t x, uint16_t y) {
    Settings s;
    s.setDefaults();
    s.setGraphicsMode(mode);
    s.setXResolution(x);
    s.setYResolution(y);
    return s;
  }
  void expectGlobalValuesKept() const {
    EXPECT_EQ(settings().graphicsMode(), 16);
    EXPECT_EQ(settings().xResolution(), 640);
    EXPECT_EQ(settings().yResolution(), 350);
  }

  // The member may share its name with the namespace: before "::" only namespaces and types are
  // looked up, so pc::machine() still means the namespace.
  test::PcFixture pc;
  std::optional<Seen> seen_;
};

TEST_F(GraphicsTestTest, DrawsInTheGraphicsModeBeepsAndRestoresTheTextScreen) {
  std::vector<uint8_t> before = textBytes();
  // 300 ms is half of the first pause of 600 ms, so the picture is complete and no beep has
  // sounded yet.
  auto& seen = watch(300000);
  pc::Micros start = pc::machine().clock().now();
  size_t tonesBefore = pc::machine().speaker.log.size();
  GraphicsTest(values(18, 640, 480));

  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->mode, 0x12);
  const pc::Framebuffer& fb = seen->picture;
  ASSERT_EQ(fb.width, 640);
  ASSERT_EQ(fb.height, 480);
  for (int x : {0, 1, 320, 639}) {
    EXPECT_NE(fb.at(x, 0), 0) << x;  // the frame
    EXPECT_NE(fb.at(x, 479), 0) << x;
  }
  EXPECT_NE(fb.at(0, 200), 0);
  EXPECT_NE(fb.at(639, 200), 0);
  EXPECT_NE(fb.at(101, 200), 0);  // 55h: odd pixels lit, even ones dark
  EXPECT_EQ(fb.at(100, 200), 0);

  EXPECT_EQ(pc::machine().videoMode(), 3);
  EXPECT_TRUE(TextModeOk);
  EXPECT_EQ(textBytes(), before);
  expectGlobalValuesKept();

  const auto& log = pc::machine().speaker.log;
  ASSERT_EQ(log.size() - tonesBefore, 6u);
  // Each pause is measured from the end of the tone before it, the first from the call itself.
  // Pauses of 600 down to 100 ms and six tones of 100 ms make about 2.7 seconds.
  pc::Micros at = start;
  const int64_t pauses[] = {600000, 500000, 400000, 300000, 200000, 100000};
  for (size_t i = 0; i < 6; ++i) {
    const pc::Tone& t = log[tonesBefore + i];
    EXPECT_EQ(t.hz, 800u) << i;
    EXPECT_NEAR(static_cast<double>(t.length.count()), 100000, 2000) << i;
    EXPECT_NEAR(static_cast<double>((t.start - at).count()), pauses[i], 3000) << i;
    at = t.start + t.length;
  }
}

TEST_F(GraphicsTestTest, ResolutionBeyondTheModeIsCutToIt) {
  auto& seen = watch(300000);
  GraphicsTest(values(16, 800, 600));
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->mode, 0x10);
  ASSERT_EQ(seen->picture.width, 640);
  ASSERT_EQ(seen->picture.height, 350);
  EXPECT_NE(seen->picture.at(4, 0), 0);
  EXPECT_NE(seen->picture.at(4, 349), 0);  // the frame stands at the mode's own edge
  // Column 4 is even and so dark in the fill pattern. Lit in row 349 and dark in row 348, it shows
  // a bottom frame one pixel high; column 639 is lit in row 348 because the right side of the
  // frame runs there.
  EXPECT_EQ(seen->picture.at(4, 348), 0);
  EXPECT_NE(seen->picture.at(639, 348), 0);
  EXPECT_EQ(pc::machine().videoMode(), 3);
}

TEST_F(GraphicsTestTest, RefusalsShowTheirBoxAndKeepTextMode) {
  // A zero in mode, width or height is refused under the title FAXANZEIGE. Values that are set but
  // name a mode the adapter cannot show as graphics get the other title.
  struct Case {
    Settings s;
    const char* title;
  } cases[] = {
      {values(0, 640, 480), "FAXANZEIGE"},
      {values(18, 0, 480), "FAXANZEIGE"},
      {values(18, 640, 0), "FAXANZEIGE"},
      {values(0x08, 720, 348), "A C H T U N G"},  // Hercules: no such mode on VGA
      {values(0x03, 640, 480), "A C H T U N G"},  // a text mode
  };
  std::string box;
  auto record = IdleHook;
  IdleHook = [&] {
    std::string now = pc.screen().screenText();
    // The screen is kept before the earlier hook runs, since that hook carries out the script and
    // may press the Esc that closes the box.
    if (now.find("Ungüliger Videomodus") != std::string::npos) box = now;
    record();
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> before = textBytes();
    box.clear();
    // The step is queued before the call because the box waits for a key inside GraphicsTest.
    pc.when("Ungüliger Videomodus", KESC);
    GraphicsTest(c.s);
    EXPECT_TRUE(pc.scriptDone()) << c.title;
    EXPECT_NE(box.find(c.title), std::string::npos) << c.title << "\n" << box;
    EXPECT_EQ(pc::machine().videoMode(), 3) << c.title;
    EXPECT_EQ(textBytes(), before) << c.title;
    expectGlobalValuesKept();
  }
}

}  // namespace
}  // namespace lx::core
