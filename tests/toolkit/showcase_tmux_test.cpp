// The showcase in a real terminal: a tmux server of its own runs it in an 80 x 25 pane,
// keys are sent as a user types them and mouse clicks as the terminal reports them (SGR
// press and release at a cell), and the captured screen shows what they did.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

// A cell of the captured screen, 0-based.
struct Cell {
  int x, y;
};

// The cells a UTF-8 line holds before byte `pos`.
int columnsBefore(const std::string& line, size_t pos) {
  int n = 0;
  for (size_t i = 0; i < pos; ++i)
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++n;
  return n;
}

class ShowcaseInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!lx::test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    std::string program = std::string(LX_BIN_DIR) + "/showcase";
    session_.emplace("lx-showcase-test");
    // The showcase makes its demo drives under TMPDIR, which goes with the session.
    session_->start(80, 25,
                    "env LANG=C.UTF-8 TERM=tmux-256color TMPDIR=" + session_->dir().string() +
                        " " + program + "; echo showcase-exit $?; sleep 60");
    ASSERT_TRUE(waitFor("TOOLKIT-SCHAUFENSTER")) << screen();
    start_ = screen();
  }
  std::string tmux(const std::string& args) { return session_->tmux(args); }
  std::string screen() { return session_->screen(); }
  std::vector<std::string> lines() {
    std::vector<std::string> v;
    std::istringstream in(screen());
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
  bool shows(const std::string& text) { return session_->shows(text); }
  bool waitFor(const std::string& text, bool present = true) {
    return session_->waitFor(text, present);
  }
  // Where `text` first stands on the screen; on the row that also shows `rowMark` when
  // one is given.
  std::optional<Cell> locate(const std::string& text, const std::string& rowMark = "") {
    std::vector<std::string> v = lines();
    for (size_t y = 0; y < v.size(); ++y) {
      if (!rowMark.empty() && v[y].find(rowMark) == std::string::npos) continue;
      size_t pos = v[y].find(text);
      if (pos != std::string::npos) return Cell{columnsBefore(v[y], pos), static_cast<int>(y)};
    }
    return std::nullopt;
  }
  // A left button press and release at a cell, as an SGR mouse report (1-based).
  void click(Cell c) {
    std::string at = std::to_string(c.x + 1) + ";" + std::to_string(c.y + 1);
    sendBytes("\x1b[<0;" + at + "M");
    sendBytes("\x1b[<0;" + at + "m");
  }
  void sendBytes(const std::string& bytes) {
    std::string hex;
    char b[4];
    for (unsigned char c : bytes) {
      std::snprintf(b, sizeof b, "%02x ", c);
      hex += b;
    }
    tmux("send-keys -H " + hex);
  }
  void quit() {
    tmux("send-keys Escape");
    EXPECT_TRUE(waitFor("showcase-exit 0")) << screen();
  }
  std::optional<lx::test::TmuxSession> session_;
  std::string start_;
};

TEST_F(ShowcaseInTmux, BoxesOpenAndTheScreenComesBack) {
  tmux("send-keys F2");
  ASSERT_TRUE(waitFor("Meldungsfenster.")) << screen();
  EXPECT_TRUE(shows("Information"));
  tmux("send-keys Enter");
  ASSERT_TRUE(waitFor("Meldungsfenster.", false)) << screen();
  EXPECT_EQ(screen(), start_);

  tmux("send-keys F3");
  ASSERT_TRUE(waitFor("A C H T U N G")) << screen();
  EXPECT_TRUE(shows("J-Ja  N-Nein")) << screen();
  tmux("send-keys x j");  // x only beeps; j answers yes
  ASSERT_TRUE(waitFor("Antwort: Ja")) << screen();
  tmux("send-keys Enter");
  ASSERT_TRUE(waitFor("ERGEBNIS", false)) << screen();

  tmux("send-keys F5");
  ASSERT_TRUE(waitFor("Fenster 1")) << screen();
  tmux("send-keys F5");
  ASSERT_TRUE(waitFor("Fenster 2")) << screen();
  tmux("send-keys Escape");
  ASSERT_TRUE(waitFor("Fenster 2", false)) << screen();
  tmux("send-keys Escape");
  ASSERT_TRUE(waitFor("Fenster 1", false)) << screen();
  EXPECT_EQ(screen(), start_);
  quit();
}

TEST_F(ShowcaseInTmux, ClickOnTheCloseIconClosesTheWindow) {
  tmux("send-keys F2");
  ASSERT_TRUE(waitFor("Meldungsfenster.")) << screen();
  std::optional<Cell> icon = locate("\u2261", "Information");
  ASSERT_TRUE(icon) << screen();
  // A click inside the box but off the icon leaves it open.
  click({icon->x + 3, icon->y + 2});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(shows("Meldungsfenster.")) << screen();
  click(*icon);
  ASSERT_TRUE(waitFor("Meldungsfenster.", false)) << screen();
  EXPECT_EQ(screen(), start_);
  quit();
}

TEST_F(ShowcaseInTmux, ClickOnAKeyLabelRunsItsCommand) {
  tmux("send-keys F8");
  ASSERT_TRUE(waitFor("ADRESSE")) << screen();
  tmux("send-keys Down");
  tmux("send-keys -l Bonn");
  ASSERT_TRUE(waitFor("Bonn")) << screen();
  std::optional<Cell> ok = locate("F10-Ok");
  ASSERT_TRUE(ok) << screen();
  EXPECT_FALSE(shows("ERGEBNIS"));
  click({ok->x + 2, ok->y});
  ASSERT_TRUE(waitFor("ERGEBNIS")) << screen();
  EXPECT_FALSE(shows("ADRESSE")) << screen();
  EXPECT_TRUE(shows("Name: Erika Muster")) << screen();
  EXPECT_TRUE(shows("Ort: Bonn")) << screen();
  tmux("send-keys Enter");
  ASSERT_TRUE(waitFor("ERGEBNIS", false)) << screen();
  quit();
}

TEST_F(ShowcaseInTmux, ClicksScrollTheListAndSelectAnEntry) {
  tmux("send-keys F9");
  ASSERT_TRUE(waitFor("45 Eintr\u00e4ge")) << screen();
  EXPECT_TRUE(shows("Aachen"));
  EXPECT_FALSE(shows("Dresden"));
  std::optional<Cell> down = locate("\u2193");
  ASSERT_TRUE(down) << screen();
  // The track just above the down arrow lies below the marked part: a page down.
  click({down->x, down->y - 1});
  ASSERT_TRUE(waitFor("Dresden")) << screen();
  EXPECT_FALSE(shows("Aachen")) << screen();
  EXPECT_TRUE(shows("Hannover")) << screen();

  // Dresden is the current entry now; a click makes Hagen current and Enter chooses it.
  std::optional<Cell> hagen = locate("Hagen");
  ASSERT_TRUE(hagen) << screen();
  click(*hagen);
  tmux("send-keys Enter");
  ASSERT_TRUE(waitFor("ERGEBNIS")) << screen();
  EXPECT_TRUE(shows("Gew\u00e4hlt: Hagen")) << screen();
  tmux("send-keys Enter");
  ASSERT_TRUE(waitFor("ERGEBNIS", false)) << screen();
  quit();
}

TEST_F(ShowcaseInTmux, ListMarksSearchAndServiceMenu) {
  tmux("send-keys F9");
  ASSERT_TRUE(waitFor("45 Eintr\u00e4ge")) << screen();
  EXPECT_FALSE(shows("(\u00bb"));
  tmux("send-keys Space");  // marks Aachen
  ASSERT_TRUE(waitFor("45 Eintr\u00e4ge (\u00bb 1)")) << screen();
  tmux("send-keys F1");
  ASSERT_TRUE(waitFor("SERVICE")) << screen();
  EXPECT_TRUE(shows("Suchen")) << screen();
  tmux("send-keys Escape");
  ASSERT_TRUE(waitFor("SERVICE", false)) << screen();
  tmux("send-keys -l han");  // the first town beginning with HAN
  tmux("send-keys Enter");
  ASSERT_TRUE(waitFor("ERGEBNIS")) << screen();
  EXPECT_TRUE(shows("Gew\u00e4hlt: Hannover")) << screen();
  EXPECT_TRUE(shows("Markiert: Aachen")) << screen();
  tmux("send-keys Enter");
  ASSERT_TRUE(waitFor("ERGEBNIS", false)) << screen();
  quit();
}

TEST_F(ShowcaseInTmux, MenuBarByMouse) {
  tmux("send-keys F7");
  ASSERT_TRUE(waitFor("Datei  Ansicht")) << screen();
  std::optional<Cell> file = locate("Datei  Ansicht");
  ASSERT_TRUE(file) << screen();
  click(*file);
  ASSERT_TRUE(waitFor("DATEI")) << screen();
  std::optional<Cell> exportItem = locate("Export");
  ASSERT_TRUE(exportItem) << screen();
  click(*exportItem);
  ASSERT_TRUE(waitFor("EXPORT")) << screen();
  std::optional<Cell> text = locate("als Text");
  ASSERT_TRUE(text) << screen();
  click(*text);
  ASSERT_TRUE(waitFor("Befehl: Export als Text")) << screen();
  tmux("send-keys Enter");
  ASSERT_TRUE(waitFor("ERGEBNIS", false)) << screen();
  // Esc closes the submenu, the menu box and then the bar, one at a time.
  tmux("send-keys Escape");
  ASSERT_TRUE(waitFor("EXPORT", false)) << screen();
  EXPECT_TRUE(shows("DATEI")) << screen();
  tmux("send-keys Escape");
  ASSERT_TRUE(waitFor("DATEI", false)) << screen();
  EXPECT_TRUE(shows("Datei  Ansicht")) << screen();
  tmux("send-keys Escape");
  ASSERT_TRUE(waitFor("Datei  Ansicht", false)) << screen();
  EXPECT_EQ(screen(), start_);
  quit();
}

TEST_F(ShowcaseInTmux, FileSelectionOnTheDemoDrive) {
  tmux("send-keys -l d");
  ASSERT_TRUE(waitFor("DATEIAUSWAHL")) << screen();
  EXPECT_TRUE(shows("C:\\LUMAREX")) << screen();
  EXPECT_TRUE(shows("LIESMICH TXT")) << screen();
  tmux("send-keys -l p");
  tmux("send-keys Enter");  // into POST
  ASSERT_TRUE(waitFor("BRIEF2   TXT")) << screen();
  tmux("send-keys -l b");
  tmux("send-keys Enter");
  ASSERT_TRUE(waitFor("Datei: C:\\LUMAREX\\POST\\BRIEF1.TXT")) << screen();
  tmux("send-keys Enter");
  ASSERT_TRUE(waitFor("ERGEBNIS", false)) << screen();
  quit();
}

}  // namespace
