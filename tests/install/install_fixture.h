// The installer on the headless screen against a real lxserver: a workstation logged in
// to the server FS1 (user DEMO), drives A: and B: on temporary disk folders, drive C: on
// a temporary folder, the machine on the virtual clock, a script of keys that answers
// what the screen shows, and the server's SYS volume read back from the host.
//
//   InstallFixture fx;
//   fx.writeFile(fx.driveA() / "INDEX.SL", "...");
//   fx.when("SPRACHE/LANGUAGE", KRet);
//   EXPECT_EQ(fx.run({"A:"}), 0);
//   EXPECT_TRUE(fx.sawText("INSTALLATIONSMENUE")) << fx.lastScreen();
//   EXPECT_EQ(fx.logLines()[0], "...");
//
// One lxserver serves every fixture of the test process (a second one, FS2, when a
// fixture asks for it); each fixture starts with the SYS volumes as the servers' init
// left them and with a new station logged in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless.h"

namespace lx::install::test {

namespace fs = std::filesystem;

inline constexpr const char* kServerName = "FS1";
inline constexpr const char* kSecondServerName = "FS2";

struct MachineSetup {
  uint16_t country = 49;                        // DOS country code
  bool share = false;                           // SHARE counts as loaded
  std::string programPath = "A:\\INSTALL.EXE";  // the program's own DOS path
  uint8_t currentDrive = 2;                     // 0 = A:, 2 = C:; above C: a temporary folder
  std::string currentDirectory;                 // of the current drive ("LUMAREX\\DOS"), "" root
  bool loggedIn = true;                         // the station logs in to FS1
  bool secondServer = false;                    // FS2 is attached (and logged in) after FS1
  bool show = false;                            // INSTALL.DMO of the build on drive A:
};

class InstallFixture {
 public:
  explicit InstallFixture(const MachineSetup& setup = {});
  ~InstallFixture();
  InstallFixture(const InstallFixture&) = delete;
  InstallFixture& operator=(const InstallFixture&) = delete;

  // Host folders of the drives and of the server's SYS volume.
  fs::path driveA() const { return root_ / "A"; }
  fs::path driveB() const { return root_ / "B"; }
  fs::path driveC() const { return root_ / "C"; }
  fs::path sysVolume() const;
  fs::path secondSysVolume() const;  // FS2's, with MachineSetup::secondServer

  // Host files (parents created); reading a missing file gives "".
  void writeFile(const fs::path& file, std::string_view bytes) const;
  std::string readFile(const fs::path& file) const;
  // A file below the SYS volume of `server` (FS1 or FS2), named with DOS separators
  // ("LUMAREX\\SETUP.INF").
  fs::path sysPath(std::string_view dosPath, std::string_view server = kServerName) const;
  // The lines of LUMAREX\SETUP.INF, split at CR LF (a last line without it included).
  std::vector<std::string> logLines() const;

  // Script: once the screen shows `utf8`, press `key` (with `shift`) or type `cp437`;
  // the steps run in order, each after the one before.
  void when(std::string utf8, uint16_t key, uint8_t shift = 0);
  void whenType(std::string utf8, std::string cp437);
  bool scriptDone() const { return next_ == steps_.size(); }

  // Runs the installer with these parameters (CP437); returns its exit code.
  int run(const std::vector<std::string>& parameters = {});

  headless::HeadlessPresentation& screen() { return *screen_; }
  // Every different screen text seen while the installer ran (sampled every 20 ms of
  // the machine's time, so screen show frames are among them).
  const std::vector<std::string>& screens() const { return screens_; }
  bool sawText(std::string_view utf8) const;
  // How many sampled screens showed `utf8`.
  int countScreens(std::string_view utf8) const;
  std::string lastScreen() const;
  // The last sampled screen that was not blank (the end clears the screen).
  std::string lastTextScreen() const;
  // The speaker's tone log (Hz, 0 = silence).
  const std::vector<uint32_t>& tones() const { return screen_->toneEvents(); }

 private:
  struct Network;
  void record();
  void sample();
  void scheduleSample();

  fs::path root_;
  std::unique_ptr<Network> network_;
  std::unique_ptr<headless::HeadlessPresentation> screen_;
  std::vector<std::string> screens_;
  struct Step {
    std::string text;
    uint16_t key = 0;
    uint8_t shift = 0;
    std::string typed;
  };
  std::vector<Step> steps_;
  size_t next_ = 0;
  int sampler_ = 0;
  bool running_ = false;
};

}  // namespace lx::install::test
