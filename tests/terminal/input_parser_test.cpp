/*
 * Feeds terminal byte sequences to the input parser and checks the key, mouse and reply events
 * that come out. Time is passed in as a number, so the tests settle a lone ESC without sleeping:
 * feed() takes the arrival time, and expire() releases what is still pending once the deadline is
 * reached. The parser keeps unfinished input between calls, so tests of split input or held
 * buttons reuse one parser, while the key table and the broken-input cases start with a fresh one
 * for each sequence.
 */
#include "platform/terminal/input_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "shared/allgtyps.h"

namespace lx::term {
namespace {

using namespace std::chrono_literals;

// Returns only the events this call produced; an unfinished sequence stays in the parser, so its
// remaining bytes must go to the same parser, with a time that does not run backwards.
std::vector<InputEvent> parse(InputParser& p, std::string_view bytes, Micros at = Micros(0)) {
  std::vector<InputEvent> out;
  p.feed({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, at, out);
  return out;
}

// Every key of `bytes`, with a lone ESC at the end settled by the timeout.
std::vector<HostKey> keysOf(std::string_view bytes) {
  InputParser p;
  std::vector<InputEvent> events = parse(p, bytes);
  p.expire(Micros(1000000), events);
  std::vector<HostKey> keys;
  // Mouse events and terminal replies are dropped here, so an empty result means no key, not that
  // the parser reported nothing.
  for (const InputEvent& e : events)
    if (auto* k = std::get_if<HostKey>(&e)) keys.push_back(*k);
  return keys;
}

// One expected decoding. The high byte of the code is normally the scan code and the low byte the
// character, as in 0x1E61 for 'a' (0x61). Characters beyond ASCII use their CP437 byte: u umlaut
// is 0x81, giving 0x1A81. Scan codes follow a German keyboard, which is why 'z' has 0x15 and 'Y'
// has 0x2C.
struct Row {
  const char* terminal;
  const char* key;
  std::string bytes;
  Word code;
  uint8_t shift;  // BIOS shift bits
  // Tells keys of equal meaning apart: the separate Home key is extended, keypad 7 is not.
  bool extended;
};

class KeyTable : public ::testing::TestWithParam<Row> {};

TEST_P(KeyTable, DecodesTheSequenceIntoThePcKey) {
  const Row& r = GetParam();
  std::vector<HostKey> keys = keysOf(r.bytes);
  // Must be an ASSERT, because the checks below read keys[0].
  ASSERT_EQ(keys.size(), 1u) << r.terminal << " " << r.key;
  EXPECT_EQ(keys[0].keyCode, r.code)
      << r.terminal << " " << r.key << std::hex << " got " << keys[0].keyCode;
  EXPECT_EQ(keys[0].shiftFlags, r.shift) << r.terminal << " " << r.key;
  EXPECT_EQ(keys[0].extended, r.extended) << r.terminal << " " << r.key;
  // Where the high byte of the code is 0xE0 it is a marker and not the scan code, so the event
  // must report 0x1C, the Enter key. For other codes the value is compared with itself and the
  // line has no effect.
  EXPECT_EQ(keys[0].scanCode, r.code >> 8 == 0xE0 ? 0x1C : keys[0].scanCode);
}

constexpr uint8_t S = sb1_ShiftLinks, C = sb1_CtrlTaste, A = sb1_AltTaste;

// The modifier parameter is 1 plus a bit sum: Shift 1, Alt 2, Ctrl 4, CapsLock 64, NumLock 128. So
// 5 is Ctrl, 6 is Ctrl+Shift, 69 is Ctrl with CapsLock (1 + 4 + 64) and 129 is NumLock alone; the
// expected shift bits leave the two locks out. Literals such as "\x1B" "a" are split because a hex
// escape takes in every hex digit that follows, and 'a' or '1' would become part of it.
INSTANTIATE_TEST_SUITE_P(
    Terminals, KeyTable,
    ::testing::Values(
        // xterm (normal cursor keys, application keypad)
        Row{"xterm", "a", "a", 0x1E61, 0, false}, Row{"xterm", "Y", "Y", 0x2C59, S, false},
        Row{"xterm", "z", "z", 0x157A, 0, false},
        Row{"xterm", "u umlaut", "\xC3\xBC", 0x1A81, 0, false},
        Row{"xterm", "sharp s", "\xC3\x9F", 0x0CE1, 0, false},
        Row{"xterm", "Enter", "\r", KRet, 0, false}, Row{"xterm", "Tab", "\t", KTAB, 0, false},
        Row{"xterm", "Backspace", "\x7F", BckSp, 0, false},
        Row{"xterm", "Ctrl+Y", "\x19", CtrlY, C, false},
        Row{"xterm", "Ctrl+A", "\x01", CtrlA, C, false},
        Row{"xterm", "Alt+A",
            "\x1B"
            "a",
            AltA, A, false},
        Row{"xterm", "Alt+Y",
            "\x1B"
            "y",
            AltY, A, false},
        Row{"xterm", "Alt+Shift+X",
            "\x1B"
            "X",
            AltX, A | S, false},
        Row{"xterm", "Alt+1",
            "\x1B"
            "1",
            0x7800, A, false},
        Row{"xterm", "Alt+Enter", "\x1B\r", AltRet, A, false},
        Row{"xterm", "Esc", "\x1B", KESC, 0, false}, Row{"xterm", "Up", "\x1B[A", KUp, 0, true},
        Row{"xterm", "Ctrl+Left", "\x1B[1;5D", CtrlLeft, C, true},
        Row{"xterm", "Ctrl+Right", "\x1B[1;5C", CtrlRight, C, true},
        Row{"xterm", "Ctrl+Up", "\x1B[1;5A", CtrlUp, C, true},
        Row{"xterm", "Ctrl+End", "\x1B[1;5F", CtrlEnd, C, true},
        Row{"xterm", "Alt+Left", "\x1B[1;3D", 0x9B00, A, true},
        Row{"xterm", "Shift+Home", "\x1B[1;2H", KHome, S, true},
        Row{"xterm", "Ctrl+PgDn", "\x1B[6;5~", CtrlPgDn, C, true},
        Row{"xterm", "Ctrl+Ins", "\x1B[2;5~", 0x9200, C, true},
        Row{"xterm", "Shift+Ins", "\x1B[2;2~", KIns, S, true},
        Row{"xterm", "Del", "\x1B[3~", KDel, 0, true}, Row{"xterm", "F1", "\x1BOP", KF1, 0, false},
        Row{"xterm", "Shift+F1", "\x1B[1;2P", ShiftF1, S, false},
        Row{"xterm", "Ctrl+F4", "\x1B[1;5S", CtrlF4, C, false},
        Row{"xterm", "Shift+F5", "\x1B[15;2~", ShiftF5, S, false},
        Row{"xterm", "Ctrl+F10", "\x1B[21;5~", CtrlF10, C, false},
        Row{"xterm", "Alt+F12", "\x1B[24;3~", AltF12, A, false},
        Row{"xterm", "Shift+F11", "\x1B[23;2~", ShiftF11, S, false},
        Row{"xterm", "Shift+Tab", "\x1B[Z", ShiftTAB, S, false},
        Row{"xterm", "keypad Enter", "\x1BOM", ExtKRet, 0, true},
        Row{"xterm", "keypad 7", "\x1BOw", 0x4737, 0, false},
        Row{"xterm", "keypad *", "\x1BOj", 0x372A, 0, false},
        Row{"xterm", "modifyOtherKeys Ctrl+Tab", "\x1B[27;5;9~", CtrlTAB, C, false},
        Row{"xterm", "modifyOtherKeys Ctrl+Enter", "\x1B[27;5;13~", CtrlRet, C, false},
        Row{"xterm", "modifyOtherKeys Alt+Esc", "\x1B[27;3;27~", AltESC, A, false},
        // tmux (xterm-keys, keypad application mode as the backend sets it)
        Row{"tmux", "Alt+F",
            "\x1B"
            "f",
            AltF, A, false},
        Row{"tmux", "Ctrl+Left", "\x1B[1;5D", CtrlLeft, C, true},
        Row{"tmux", "Shift+F5", "\x1B[15;2~", ShiftF5, S, false},
        Row{"tmux", "Ctrl+Ins", "\x1B[2;5~", 0x9200, C, true},
        Row{"tmux", "keypad Enter", "\x1BOM", ExtKRet, 0, true},
        Row{"tmux", "Home", "\x1B[1~", KHome, 0, true},
        Row{"tmux", "End", "\x1B[4~", KEnd, 0, true}, Row{"tmux", "F1", "\x1BOP", KF1, 0, false},
        Row{"tmux", "Shift+Tab", "\x1B[Z", ShiftTAB, S, false},
        Row{"tmux", "extended keys Ctrl+Tab", "\x1B[9;5u", CtrlTAB, C, false},
        // Linux console
        Row{"linux", "F1", "\x1B[[A", KF1, 0, false}, Row{"linux", "F5", "\x1B[[E", KF5, 0, false},
        Row{"linux", "F6", "\x1B[17~", KF6, 0, false},
        Row{"linux", "Shift+F3 (F13)", "\x1B[25~", ShiftF3, S, false},
        Row{"linux", "Shift+F10 (F20)", "\x1B[34~", ShiftF10, S, false},
        Row{"linux", "Home", "\x1B[1~", KHome, 0, true},
        Row{"linux", "Backspace", "\x7F", BckSp, 0, false},
        Row{"linux", "Alt+Q",
            "\x1B"
            "q",
            AltQ, A, false},
        Row{"linux", "latin small u umlaut", "\xC3\xBC", 0x1A81, 0, false},
        // kitty keyboard protocol, disambiguate mode
        Row{"kitty", "Esc", "\x1B[27u", KESC, 0, false},
        Row{"kitty", "Alt+A", "\x1B[97;3u", AltA, A, false},
        Row{"kitty", "Ctrl+Y", "\x1B[121;5u", CtrlY, C, false},
        Row{"kitty", "Ctrl+Shift+A", "\x1B[97;6u", CtrlA, C | S, false},
        Row{"kitty", "Ctrl+Backspace", "\x1B[127;5u", CtrlBS, C, false},
        Row{"kitty", "Alt+Esc", "\x1B[27;3u", AltESC, A, false},
        Row{"kitty", "keypad Enter", "\x1B[57414u", ExtKRet, 0, true},
        Row{"kitty", "keypad 3 with NumLock", "\x1B[57402;129u", 0x5133, 0, false},
        Row{"kitty", "F3", "\x1B[13~", KF3, 0, false},
        Row{"kitty", "Ctrl+F1", "\x1B[1;5P", CtrlF1, C, false},
        Row{"kitty", "Ctrl+Left with CapsLock", "\x1B[1;69D", CtrlLeft, C, true},
        Row{"kitty", "Alt+u umlaut", "\x1B[252;3u", 0x1A00, A, false},
        // rxvt
        Row{"rxvt", "Shift+Up", "\x1B[a", KUp, S, true},
        Row{"rxvt", "Ctrl+Left", "\x1BOd", CtrlLeft, C, true},
        Row{"rxvt", "Ctrl+Del", "\x1B[3^", 0x9300, C, true}));

TEST(InputParser, LoneEscWaitsForTheTimeout) {
  InputParser p(Micros(50000));
  EXPECT_TRUE(parse(p, "\x1B", Micros(1000)).empty());
  ASSERT_TRUE(p.deadline().has_value());
  // The deadline counts from the arrival of the ESC: 1000 + 50000 = 51000.
  EXPECT_EQ(*p.deadline(), Micros(51000));
  std::vector<InputEvent> out;
  p.expire(Micros(50999), out);
  EXPECT_TRUE(out.empty());
  // The deadline itself already counts as expired; one microsecond earlier, above, nothing may
  // come out.
  p.expire(Micros(51000), out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(std::get<HostKey>(out[0]).keyCode, KESC);
  // With nothing pending there must be no deadline left, or a caller that waits for it would keep
  // waking up.
  EXPECT_FALSE(p.deadline().has_value());
}

TEST(InputParser, BytesAfterTheTimeoutFollowASettledEsc) {
  InputParser p(Micros(50000));
  parse(p, "\x1B", Micros(0));
  // No expire() ran in between: feed() itself has to notice that 80000 is past the deadline of
  // 50000 and deliver the ESC before the new byte.
  std::vector<InputEvent> out = parse(p, "a", Micros(80000));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(std::get<HostKey>(out[0]).keyCode, KESC);
  EXPECT_EQ(std::get<HostKey>(out[1]).keyCode, 0x1E61);
  // Within the timeout the same bytes are Alt+A.
  parse(p, "\x1B", Micros(100000));
  // Only 20000 microseconds after the ESC, so the two bytes still belong together.
  out = parse(p, "a", Micros(120000));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(std::get<HostKey>(out[0]).keyCode, AltA);
}

TEST(InputParser, SequencesSplitAcrossReadsJoin) {
  InputParser p;
  EXPECT_TRUE(parse(p, "\x1B[1;", Micros(0)).empty());
  std::vector<InputEvent> out = parse(p, "5D", Micros(1000));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(std::get<HostKey>(out[0]).keyCode, CtrlLeft);
  // The first byte of a two-byte UTF-8 character is held back just like half an escape sequence.
  // Completed by 0xA4 it is a umlaut, CP437 byte 0x84.
  EXPECT_TRUE(parse(p, "\xC3", Micros(2000)).empty());
  out = parse(p, "\xA4", Micros(3000));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(std::get<HostKey>(out[0]).keyCode, 0x2884);
}

TEST(InputParser, DoubleEscIsAltWithASequenceOrTwoEscKeys) {
  std::vector<HostKey> keys = keysOf("\x1B\x1B[D");
  ASSERT_EQ(keys.size(), 1u);
  // The same code the key table expects for Alt+Left in xterm's form, "\x1B[1;3D".
  EXPECT_EQ(keys[0].keyCode, 0x9B00);
  keys = keysOf("\x1B\x1B");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].keyCode, KESC);
  EXPECT_EQ(keys[1].keyCode, KESC);
}

TEST(InputParser, BrokenAndUnknownSequencesAreSkippedCleanly) {
  struct Case {
    std::string bytes;
    std::vector<Word> keys;
  };
  // The printable character after most broken sequences shows where the parser resumes: swallowing
  // too much loses the key, stopping too early adds keys from the remains. For example 'q' must
  // arrive as 0x1071 and nothing else. An ESC or control byte that interrupts a sequence keeps its
  // own meaning, so "\x1B[1\rq" gives Enter and then q. In the broken UTF-8 case '(' is no
  // continuation byte, so it survives as a key of its own.
  const Case cases[] = {
      {"\x1B[99~x", {0x2D78}},                              // unknown tilde code, then x
      {"\x1B[1;5Yq", {0x1071}},                             // unknown final
      {"\x1B[?1049hq", {0x1071}},                           // private mode echo
      {"\x1B[" + std::string(5000, '9') + "Aq", {0x1071}},  // overlong parameter
      {"\x1B[" + std::string(300, ';') + "Aq", {0x1071}},   // too many parameters
      {"\x1B[1;5\x1B[B", {KDn}},                            // ESC breaks off a sequence
      {"\x1B[1\rq", {KRet, 0x1071}},                        // a control byte breaks it off too
      {"\x1B[24;80R", {}},                                  // a cursor position report is no key
      {"\x1B[200~ab\x1B[201~", {0x1E61, 0x3062}},           // paste brackets vanish
      {"\xFF\xC3(", {0x0928}},                              // broken UTF-8
      {"\x1B[I\x1B[O", {}},                                 // focus reports
      {"\x1B[1;5", {}},             // left incomplete: dropped at the timeout
      {"\xE2\x82\xACx", {0x2D78}},  // a character CP437 lacks
  };
  for (const Case& c : cases) {
    std::vector<HostKey> keys = keysOf(c.bytes);
    std::vector<Word> codes;
    for (const HostKey& k : keys) codes.push_back(k.keyCode);
    // Cut to 40 bytes because the overlong case would print more than 5000.
    EXPECT_EQ(codes, c.keys) << ::testing::PrintToString(c.bytes.substr(0, 40));
  }
}

TEST(InputParser, KittyReleaseEventsProduceNoKey) {
  // The number after the colon is the event type: 1 press, 2 repeat, 3 release.
  EXPECT_TRUE(keysOf("\x1B[97;5:3u").empty());
  ASSERT_EQ(keysOf("\x1B[97;5:2u").size(), 1u);  // a repeat is a press
}

TEST(InputParser, SgrMouseTracksButtonsAndClampsPositions) {
  InputParser p;
  // SGR positions count from 1, so 11;3 becomes 10, 2. Adding 32 to the button number marks
  // motion, and a final 'm' instead of 'M' marks the release.
  std::vector<InputEvent> out = parse(p, "\x1B[<0;11;3M\x1B[<32;12;3M\x1B[<0;12;3m");
  ASSERT_EQ(out.size(), 3u);
  HostMouse down = std::get<HostMouse>(out[0]);
  EXPECT_EQ(down.x, 10);
  EXPECT_EQ(down.y, 2);
  EXPECT_EQ(down.buttons, 1);
  EXPECT_EQ(std::get<HostMouse>(out[1]).x, 11);
  EXPECT_EQ(std::get<HostMouse>(out[1]).buttons, 1);
  EXPECT_EQ(std::get<HostMouse>(out[2]).buttons, 0);
  // In turn: right button down, wheel down (64 + 1), a press far outside the screen, and motion
  // without a button (32 + 3). Oversized positions must stop at 32767 rather than wrap. The final
  // report clears the button state although no release was sent.
  out = parse(p, "\x1B[<2;1;1M\x1B[<65;5;5M\x1B[<2;99999999;70000M\x1B[<35;1;1M");
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(std::get<HostMouse>(out[0]).buttons, 2);
  EXPECT_EQ(std::get<HostMouse>(out[1]).wheel, 1);
  EXPECT_EQ(std::get<HostMouse>(out[2]).x, 32767);
  EXPECT_EQ(std::get<HostMouse>(out[2]).y, 32767);
  EXPECT_EQ(std::get<HostMouse>(out[3]).buttons, 0);  // motion with nothing held
}

TEST(InputParser, X10MouseReportsAreRead) {
  InputParser p;
  // This older form has three raw bytes after 'M', each offset by 32, and no final byte, so the
  // parser must count them. 0x20 is button 0, 0x2A is column 10 and 0x23 is row 3, which become x
  // 9 and y 2.
  std::vector<InputEvent> out = parse(p, std::string("\x1B[M\x20\x2A\x23", 6));
  ASSERT_EQ(out.size(), 1u);
  HostMouse m = std::get<HostMouse>(out[0]);
  EXPECT_EQ(m.x, 9);
  EXPECT_EQ(m.y, 2);
  EXPECT_EQ(m.buttons, 1);
}

TEST(InputParser, TerminalRepliesAreReported) {
  InputParser p;
  std::vector<InputEvent> out = parse(p, "\x1B[?1u\x1B[?62;4;22c");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(std::get<TerminalReply>(out[0]),
            (TerminalReply{TerminalReply::Kind::KeyboardFlags, 1}));
  TerminalReply da = std::get<TerminalReply>(out[1]);
  EXPECT_EQ(da.kind, TerminalReply::Kind::DeviceAttributes);
  // Attribute n is reported as bit n of the value, so 4 (sixel graphics) and 22 (colour) can be
  // tested separately.
  EXPECT_TRUE(da.value & (1u << 4));
  EXPECT_TRUE(da.value & (1u << 22));
}

}  // namespace
}  // namespace lx::term
