// The settings record: defaults, the corrections of a loaded file, damaged files, the
// file name, the presets, the hotkey words and putting the colours into effect.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "frontend/core/program.h"
#include "frontend/core/settings.h"
#include "frontend/core/settings_dialog.h"
#include "tests/frontend_core/fixture.h"
#include "toolkit/colours.h"

namespace lx::core {
namespace {

// The record's raw bytes, used both to place a file by hand and to compare one that was saved.
std::string recordBytes(const Settings& s) {
  return std::string(reinterpret_cast<const char*>(s.data()), s.kSize);
}

// The user id set before each test yields the file name 0000ABCD.DAT, which the tests below write,
// read and remove directly.
class SettingsTest : public testing::Test {
 protected:
  test::PcFixture pc;
  void SetUp() override { program().userIdText = "0000ABCD"; }
};

TEST_F(SettingsTest, DefaultsAtTheirOffsets) {
  Settings s;
  s.setDefaults();
  // Pairs of offset and expected byte. Wider values lie low byte first: 0x80 and 2 at offsets 69
  // and 70 make 0x0280 = 640, 0xE0 and 1 at 71 and 72 make 0x01E0 = 480, and the bytes 1, 0, 0, 1
  // from offset 74 make 0x01000001.
  const uint8_t expected[][2] = {{0, 1},  {2, 0},   {3, 0x30},  {4, 0x17},  {5, 0x30},  {6, 0x0F},
                                 {7, 0},  {8, 0},   {60, 0xE8}, {61, 0x03}, {62, 1},    {64, 5},
                                 {66, 3}, {68, 18}, {69, 0x80}, {70, 2},    {71, 0xE0}, {72, 1},
                                 {74, 1}, {77, 1},  {78, 80},   {79, 5}};
  for (const auto& [at, value] : expected) EXPECT_EQ(s.u8(at), value) << "offset " << int{at};
  for (size_t at = 9; at < 60; ++at) EXPECT_EQ(s.u8(at), 0);
  for (size_t at = 80; at < 158; ++at) EXPECT_EQ(s.u8(at), 0);
}

TEST_F(SettingsTest, LoadCorrectsOutOfRangeValues) {
  struct Case {
    const char* what;
    // Works through the setters, so these must store a bad value as given; the correction is
    // expected from the load.
    void (*damage)(Settings&);
    bool (*check)(const Settings&);
  } cases[] = {
      {"scan 0", [](Settings& s) { s.setScanInterval(0); },
       [](const Settings& s) { return s.scanInterval() == 5; }},
      {"20000 entries", [](Settings& s) { s.setMaxEntries(20000); },
       [](const Settings& s) { return s.maxEntries() == 16000; }},
      {"16000 entries kept", [](Settings& s) { s.setMaxEntries(16000); },
       [](const Settings& s) { return s.maxEntries() == 16000; }},
      {"filter 0", [](Settings& s) { s.setFilterBits(0); },
       [](const Settings& s) { return s.filterBits() == 3; }},
      {"book 0", [](Settings& s) { s.setStandardPhoneBook(0); },
       [](const Settings& s) { return s.standardPhoneBook() == 0x01000001; }},
      {"wrap 0", [](Settings& s) { s.setWrapLength(0); },
       [](const Settings& s) { return s.wrapLength() == 80; }},
      {"mode 0 with 800x600",
       [](Settings& s) {
         // A refused mode takes the resolution with it: 800x600 goes back to 640x480 here, while
         // the next case keeps the same resolution under mode 16.
         s.setGraphicsMode(0);
         s.setXResolution(800);
         s.setYResolution(600);
       },
       [](const Settings& s) {
         return s.graphicsMode() == 18 && s.xResolution() == 640 && s.yResolution() == 480;
       }},
      {"mode 16 800x600 kept",
       [](Settings& s) {
         s.setGraphicsMode(16);
         s.setXResolution(800);
         s.setYResolution(600);
       },
       [](const Settings& s) {
         return s.graphicsMode() == 16 && s.xResolution() == 800 && s.yResolution() == 600;
       }},
  };
  for (const Case& c : cases) {
    Settings s;
    s.setDefaults();
    s.setU8(30, 0x5A);  // unused bytes travel unchanged
    c.damage(s);
    // Written past LoadOrSave, so the damaged value is certain to be on disk when the load reads
    // it.
    pc.writeFile("0000ABCD.DAT", recordBytes(s));
    Settings loaded;
    LoadOrSave(loaded, kLoad);
    EXPECT_TRUE(c.check(loaded)) << c.what;
    EXPECT_EQ(loaded.u8(30), 0x5A) << c.what;
  }
}

TEST_F(SettingsTest, ShortOrMissingFileLoadsDefaults) {
  Settings defaults;
  defaults.setDefaults();
  // Empty, 157 bytes and one byte. The 0xFF filling would show up in the comparison if a load kept
  // part of a short file.
  for (const std::string& content : {std::string(), std::string(157, '\xFF'), std::string("x")}) {
    pc.writeFile("0000ABCD.DAT", content);
    Settings s;
    // Byte 100 is 0 in the defaults, so a 7 left standing would reveal a load that doesn't replace
    // the whole record.
    s.setU8(100, 7);
    LoadOrSave(s, kLoad);
    EXPECT_EQ(s.bytes, defaults.bytes) << content.size() << " bytes";
  }
  // The loop leaves its last short file behind; it has to go before the missing file can be
  // tested.
  std::filesystem::remove(pc.programDir() / "0000ABCD.DAT");
  Settings s;
  LoadOrSave(s, kLoad);
  EXPECT_EQ(s.bytes, defaults.bytes);
}

TEST_F(SettingsTest, SaveWritesTheRecordAndSetsTheCurrentBook) {
  Settings s;
  s.setDefaults();
  s.setStandardPhoneBook(0x02000007);
  // An offset whose default is 0, to show that such bytes are saved too.
  s.setU8(40, 0x11);
  LoadOrSave(s, kSave);
  std::ifstream in(pc.programDir() / "0000ABCD.DAT", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes, recordBytes(s));
  // Saving also has an effect outside the file: the record's standard book becomes the current
  // one.
  EXPECT_EQ(currentPhoneBook(), 0x02000007u);
  Settings back;
  LoadOrSave(back, kLoad);
  EXPECT_EQ(back.bytes, s.bytes);
}

TEST(SettingsFile, EnvironmentNamesOneSharedFile) {
  // The environment is handed over when the machine is built, so this test makes its own instead
  // of using the class above.
  test::PcFixture pc({.environment = {{"LXDOS", "gemein"}}});
  program().userIdText = "0000ABCD";
  program().userName = "DEMO";
  EXPECT_EQ(SettingsFileName(), "C:\\LUMAREX\\gemein.DAT");
  EXPECT_EQ(SettingsTitle(), "EINSTELLUNGEN (GEMEIN.DAT)");
  Settings s;
  s.setDefaults();
  // Differs from the default 80, so the 66 read back below can only come from the shared file.
  s.setWrapLength(66);
  LoadOrSave(s, kSave);
  program().userIdText = "00001234";  // another user shares the file
  Settings other;
  LoadOrSave(other, kLoad);
  EXPECT_EQ(other.wrapLength(), 66);
}

TEST_F(SettingsTest, FileNamedByTheUserIdAndTitleByTheUserName) {
  program().userName = "Demo";
  EXPECT_EQ(SettingsFileName(), "C:\\LUMAREX\\0000ABCD.DAT");
  EXPECT_EQ(SettingsTitle(), "EINSTELLUNGEN (DEMO)");
}

TEST_F(SettingsTest, DesignerPresetAndApply) {
  Settings s;
  s.setDefaults();
  const ColourPreset* designer = nullptr;
  for (const auto& p : kColourPresets)
    if (p.label == "~D~esigner") designer = &p;
  ASSERT_NE(designer, nullptr);
  ApplyPreset(s, *designer);
  // ApplyPreset changes the record; the colours checked below are read after Apply has put that
  // record into effect.
  Apply(s);
  EXPECT_EQ(Colors.WinHead, 0x57);
  EXPECT_EQ(Colors.Window, 0x07);
  EXPECT_EQ(Colors.AuswFarbe, 0x17);
  EXPECT_EQ(Colors.Hell, 0x0F);
  EXPECT_EQ(Colors.HellWin, 0x0F);  // window background with the highlight
  EXPECT_EQ(ActiveHotkey(), 0x0C21);
}

TEST_F(SettingsTest, HotkeyWords) {
  const uint16_t words[] = {0x0401, 0x0C21, 0x083B, 0x0C44, 0x0157, 0x0158};
  for (uint8_t i = 0; i < 6; ++i) EXPECT_EQ(HotkeyWord(i), words[i]);
  // Index 9 lies beyond the six words and gives the same word as index 1.
  EXPECT_EQ(HotkeyWord(9), 0x0C21);  // a damaged index takes the default
  EXPECT_EQ(kHotkeys[4].label, "Rechts-Shift-F1~1~");
}

}  // namespace
}  // namespace lx::core
