/*
 * Checks how terminal options follow from environment variables. Each test describes an
 * environment as a map, and with() hands optionsFrom a lookup into that map, so the variables of
 * the machine running the tests have no influence. The cases cover defaults taken from the
 * terminal type and locale, explicit overrides, and values that are refused.
 */
#include "platform/terminal/options.h"

#include <gtest/gtest.h>

#include <map>

namespace lx::term {
namespace {

// A name missing from the map reads as an empty string, so unset and empty look the same here. The
// lookup holds a reference to env and is valid only during this call.
TerminalOptions with(std::map<std::string, std::string> env) {
  return optionsFrom([&](const char* name) {
    auto it = env.find(name);
    return it == env.end() ? std::string() : it->second;
  });
}

TEST(TerminalOptions, DefaultsFollowTermAndLocale) {
  TerminalOptions x = with({{"TERM", "xterm-256color"}, {"LANG", "de_DE.UTF-8"}});
  EXPECT_EQ(x.depth, ColorDepth::k16);
  EXPECT_FALSE(x.asciiOnly);
  EXPECT_TRUE(x.mouse && x.kitty && x.modifyOtherKeys && x.keypad && x.sixel && x.altScreen);
  EXPECT_EQ(x.escTimeout, std::chrono::milliseconds(50));

  // The console type brings eight colours and no modifyOtherKeys. LC_ALL is "C", so the UTF-8 in
  // LANG does not count and output falls back to ASCII.
  TerminalOptions console = with({{"TERM", "linux"}, {"LC_ALL", "C"}, {"LANG", "de_DE.utf8"}});
  EXPECT_EQ(console.depth, ColorDepth::k8);
  EXPECT_FALSE(console.modifyOtherKeys);
  EXPECT_TRUE(console.asciiOnly);  // LC_ALL wins over LANG
}

TEST(TerminalOptions, EveryProtocolHasAnOffSwitch) {
  TerminalOptions o = with({{"LANG", "C.UTF-8"},
                            {"LX_TERM_COLORS", "8"},
                            {"LX_TERM_ASCII", "1"},
                            {"LX_TERM_MOUSE", "0"},
                            {"LX_TERM_KITTY", "0"},
                            {"LX_TERM_MODIFYOTHERKEYS", "0"},
                            {"LX_TERM_KEYPAD", "0"},
                            {"LX_TERM_SIXEL", "0"},
                            {"LX_TERM_ALTSCREEN", "0"},
                            {"LX_TERM_ESC_MS", "120"}});
  EXPECT_EQ(o.depth, ColorDepth::k8);
  EXPECT_TRUE(o.asciiOnly);
  EXPECT_FALSE(o.mouse || o.kitty || o.modifyOtherKeys || o.keypad || o.sixel || o.altScreen);
  EXPECT_EQ(o.escTimeout, std::chrono::milliseconds(120));
}

TEST(TerminalOptions, BadValuesKeepTheDefaults) {
  // "12x" is refused as a whole and not read as 12, and 256 is not taken as a colour depth.
  TerminalOptions o = with({{"LX_TERM_ESC_MS", "12x"}, {"LX_TERM_COLORS", "256"}});
  EXPECT_EQ(o.escTimeout, std::chrono::milliseconds(50));
  EXPECT_EQ(o.depth, ColorDepth::k16);
  // Negative and very large numbers parse but are out of range, so the 50 ms stay.
  EXPECT_EQ(with({{"LX_TERM_ESC_MS", "-5"}}).escTimeout, std::chrono::milliseconds(50));
  EXPECT_EQ(with({{"LX_TERM_ESC_MS", "999999"}}).escTimeout, std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace lx::term
