// Runs keyview in a tmux server of its own, sends keys as a user would type them and
// reads back the decoded key words, the glyphs and colours of the screen, the reaction to
// a resize and the terminal modes before and after the program ends.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/terminal/pen.h"
#include "shared/allgtyps.h"
#include "tests/support/tmux_session.h"

namespace {

// Fixture that gives every test its own session. The session sits in an optional because it is
// only built once SetUp has found tmux; the helpers below dereference it without a check, so they
// may only run after that point.
class KeyviewInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so no body ever meets an
    // empty session_.
    if (!lx::test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    std::string keyview = std::string(LX_BIN_DIR) + "/keyview";
    session_.emplace("lx-term-test");
    // The shell outlives keyview: echo puts the exit status on the screen, and the sleep keeps the
    // pane open so that its text and modes can still be read afterwards.
    session_->start(100, 30, "env LANG=C.UTF-8 TERM=tmux-256color " + keyview +
                                 "; echo keyview-exit $?; sleep 60");
    // Keys sent before the program has drawn could be lost or echoed by the shell, so the title
    // has to appear first.
    ASSERT_TRUE(waitFor([&] { return screen().find("keyview") != std::string::npos; })) << screen();
  }

  std::string tmux(const std::string& args) { return session_->tmux(args); }
  std::string screen() { return session_->screen(); }
  // The format is wrapped in single quotes and so must not contain one itself. The reply ends in a
  // newline, which the expected strings include.
  std::string display(const std::string& format) { return tmux("display -p '" + format + "'"); }

  template <typename F>
  bool waitFor(F done) {
    return session_->waitUntil(done);
  }

  // Key words and shift bytes of keyview's log, in the order received.
  std::vector<std::pair<unsigned, unsigned>> loggedKeys() {
    // Slots are addressed by the number printed after '#', not by the order of the matches, and a
    // slot without a log line stays {0, 0}.
    std::vector<std::pair<unsigned, unsigned>> keys(64, {0u, 0u});
    size_t count = 0;
    std::string text = screen();
    // Four hex digits, two spaces, two hex digits, three spaces and a decimal number: "1A81  00
    // #8" puts {0x1A81, 0} into slot 8.
    std::regex line("([0-9A-F]{4})  ([0-9A-F]{2})   #([0-9]+)");
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
      size_t n = std::stoul((*it)[3]);
      // Entries numbered 64 or higher are passed over, so a test can look at no more than the
      // first 64 keys.
      if (n >= keys.size()) continue;
      keys[n] = {std::stoul((*it)[1], nullptr, 16), std::stoul((*it)[2], nullptr, 16)};
      // The size is the highest number seen plus one: if only #0 and #3 are visible, four entries
      // come back and the middle two are zero.
      count = std::max(count, n + 1);
    }
    keys.resize(count);
    return keys;
  }

  std::optional<lx::test::TmuxSession> session_;
};

// Cell colours of one captured row, from capture-pane -e output.
struct Coloured {
  std::string glyph;
  int fg = -1;
  int bg = -1;
};

// Splits a row into one entry per character, so an index is a column as long as the glyphs are one
// cell wide. Colours carry over from cell to cell until a sequence changes them; -1 is the
// terminal default.
std::vector<Coloured> parseColouredRow(const std::string& row) {
  std::vector<Coloured> cells;
  int fg = -1, bg = -1;
  for (size_t i = 0; i < row.size();) {
    if (row[i] == '\x1b' && i + 1 < row.size() && row[i + 1] == '[') {
      // capture-pane -e writes colours as SGR sequences, which end in 'm': ESC[97;44m leaves
      // "97;44" as the parameters.
      size_t end = row.find('m', i);
      std::string params = row.substr(i + 2, end - i - 2);
      std::vector<int> p;
      size_t s = 0;
      // With <= an empty parameter string still gives one entry, and atoi turns it into 0, so
      // ESC[m counts as a reset.
      while (s <= params.size()) {
        size_t e = params.find(';', s);
        if (e == std::string::npos) e = params.size();
        p.push_back(std::atoi(params.substr(s, e - s).c_str()));
        s = e + 1;
      }
      for (size_t k = 0; k < p.size(); ++k) {
        // Bright codes map to 8 ... 15: 97 - 82 = 15 as foreground, 104 - 92 = 12 as background.
        int v = p[k];
        if (v == 0)
          fg = bg = -1;
        else if (v >= 30 && v <= 37)
          fg = v - 30;
        else if (v >= 90 && v <= 97)
          fg = v - 82;
        else if (v == 39)
          fg = -1;
        else if (v >= 40 && v <= 47)
          bg = v - 40;
        else if (v >= 100 && v <= 107)
          bg = v - 92;
        else if (v == 49)
          bg = -1;
        else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
          (v == 38 ? fg : bg) = p[k + 2];
          // Skips the 5 and the colour index; otherwise the 31 in 38;5;31 would be read again as a
          // foreground code of its own.
          k += 2;
        }
      }
      i = end + 1;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(row[i]);
    // The lead byte gives the length of the UTF-8 sequence: 0xC3 starts two bytes, 0xE2 three.
    size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    cells.push_back({row.substr(i, len), fg, bg});
    i += len;
  }
  return cells;
}

// Empty lines are kept, so an index is a window row; a newline at the very end adds no extra line.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t s = 0;
  while (s < text.size()) {
    size_t e = text.find('\n', s);
    if (e == std::string::npos) e = text.size();
    out.push_back(text.substr(s, e - s));
    s = e + 1;
  }
  return out;
}

TEST_F(KeyviewInTmux, KeysArriveAsPcKeyWordsAndTheScreenShowsCp437InColour) {
  // Modes while the program runs.
  EXPECT_EQ(display("#{alternate_on} #{keypad_flag} #{mouse_sgr_flag} #{cursor_flag}"),
            "1 1 1 1\n");

  tmux("send-keys M-a M-x C-Left C-Right S-F5 C-IC S-IC KPEnter");
  // The flag -l sends the text as it is instead of looking up a key name. The bytes are the UTF-8
  // form of a u with diaeresis, which is 0x81 in code page 437, the low byte of the expected
  // 0x1A81.
  tmux("send-keys -l \xC3\xBC");
  // Escape goes last: with nothing behind it, it cannot be taken for the start of a longer
  // sequence.
  tmux("send-keys F1 C-y Escape");
  // Eight named keys, one literal character and three more keys make twelve log entries.
  ASSERT_TRUE(waitFor([&] { return loggedKeys().size() >= 12; })) << screen();
  std::vector<std::pair<unsigned, unsigned>> keys = loggedKeys();
  std::vector<unsigned> codes;
  // Only the key words are compared; the shift bytes are left out.
  for (auto& k : keys) codes.push_back(k.first);
  const std::vector<unsigned> expected = {lx::AltA,    lx::AltX, lx::CtrlLeft, lx::CtrlRight,
                                          lx::ShiftF5, 0x9200,   lx::KIns,     lx::ExtKRet,
                                          0x1A81,      lx::KF1,  lx::CtrlY,    lx::KESC};
  EXPECT_EQ(codes, expected) << screen();

  // Glyphs: the 80 x 25 screen sits centred (origin 10, 2) in the 100 x 30 window.
  std::vector<std::string> text = lines(screen());
  // Stops the test here if the capture is short, before the fixed row indexes below would run past
  // the end.
  ASSERT_GE(text.size(), 30u);
  EXPECT_NE(text[2].find("keyview"), std::string::npos);
  // Column 1 of the centred screen: (100 - 80) / 2 + 1 = 11. The result of find is a byte offset,
  // which equals the column only because plain ASCII stands in front.
  EXPECT_EQ(text[2].find("keyview"), 11u);
  EXPECT_NE(text[4].find("\u263A  \u263B  \u2665  \u2666  \u2663  \u2660"), std::string::npos);
  EXPECT_NE(text[5].find("\u25BA  \u25C4  \u2195  \u203C  \u00B6  \u00A7"), std::string::npos);
  EXPECT_NE(text[11].find("\u2302"), std::string::npos);
  EXPECT_NE(text[23].find("\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF \u2554\u2550\u2557"
                          "\u2591\u2592\u2593\u2588"),
            std::string::npos);

  // Colours: title bar black on light grey; the swatch row shows all 16 backgrounds
  // (bright ones because blinking is off), BIOS blue as terminal blue.
  std::vector<std::string> coloured = lines(tmux("capture-pane -p -e"));
  std::vector<Coloured> title = parseColouredRow(coloured[2]);
  ASSERT_GT(title.size(), 11u);
  EXPECT_EQ(title[11].glyph, "k");
  EXPECT_EQ(title[11].fg, 0);
  EXPECT_EQ(title[11].bg, 7);
  std::vector<Coloured> swatches = parseColouredRow(coloured[21]);
  for (int bg = 0; bg < 16; ++bg) {
    // Swatches are three columns apart from column 12 on, so the last one is at 12 + 15 * 3 = 57.
    size_t x = static_cast<size_t>(12 + bg * 3);
    ASSERT_LT(x, swatches.size());
    EXPECT_EQ(swatches[x].glyph, "A") << bg;
    // The loop counts in BIOS order while tmux reports terminal order: background 1 is expected as
    // 4, and its foreground 14 as 11.
    EXPECT_EQ(swatches[x].bg, lx::term::terminalColor(static_cast<uint8_t>(bg))) << bg;
    EXPECT_EQ(swatches[x].fg, lx::term::terminalColor(static_cast<uint8_t>(15 - bg))) << bg;
  }
  std::vector<Coloured> grid = parseColouredRow(coloured[6]);
  ASSERT_GT(grid.size(), 15u);
  EXPECT_EQ(grid[15].glyph, "!");
  EXPECT_EQ(grid[15].fg, 15);
  EXPECT_EQ(grid[15].bg, 4);

  // Ctrl+Q ends the program; the terminal is back in its normal modes.
  tmux("send-keys C-q");
  // The echo runs after keyview has ended, so the modes read below are the ones the program left
  // behind.
  ASSERT_TRUE(waitFor([&] { return screen().find("keyview-exit") != std::string::npos; }));
  EXPECT_NE(screen().find("keyview-exit 0"), std::string::npos) << screen();
  EXPECT_EQ(display("#{alternate_on} #{keypad_flag} #{mouse_sgr_flag} #{cursor_flag}"),
            "0 0 0 1\n");
}

TEST_F(KeyviewInTmux, SmallWindowShowsANoticeAndGraphicsReturnToText) {
  // Too small in both directions for the 80 x 25 screen.
  tmux("resize-window -x 60 -y 20");
  ASSERT_TRUE(waitFor([&] { return screen().find("zu klein") != std::string::npos; })) << screen();
  EXPECT_NE(screen().find("60 x 20"), std::string::npos);
  tmux("resize-window -x 100 -y 30");
  ASSERT_TRUE(waitFor([&] { return screen().find("keyview") != std::string::npos; }));

  // F9: a graphics picture in block characters (tmux offers no sixel), any key leaves it.
  tmux("send-keys F9");
  ASSERT_TRUE(waitFor([&] { return screen().find("\u2580\u2580\u2580") != std::string::npos; }))
      << screen();
  // The title is gone, so the picture has replaced the text screen and not just been drawn into
  // part of it.
  EXPECT_EQ(screen().find("keyview"), std::string::npos);
  tmux("send-keys Space");
  ASSERT_TRUE(waitFor([&] { return screen().find("keyview") != std::string::npos; }));
  EXPECT_EQ(screen().find("\u2580\u2580\u2580"), std::string::npos);
}

}  // namespace
