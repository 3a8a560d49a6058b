// The suite as a site runs it: a plain lxserver (init without the demo office) started
// as the live server tests start it, workstation directories with NET.CFG and PASSWORD
// loaded into the machine as the programs load them, and a script of keys that answers
// what the headless screen shows.
//
//   PlainServer server;
//   SiteWorkstation ws("admin", "SERVER = FS1 127.0.0.1:" + port + "\nLOGIN NAME = ...");
//   ws.load("INSTALL");                 // DOS, drives, program path; attach and log in
//   ScreenScript script;
//   script.when("SPRACHE/LANGUAGE", KRet);
//   script.start();  ... run the program ...  script.stop();
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/workstation.h"
#include "platform/headless/headless.h"
#include "platform/ipx/driver.h"
#include "platform/netware/shell.h"
#include "tests/api/live_server.h"

namespace lx::e2e::test {

namespace fs = std::filesystem;

// `lxserver init DIR` with the supervisor's and the demo user's password files, then
// `lxserver run` on a free loopback port; removed again with the object.
class PlainServer {
 public:
  PlainServer();  // throws std::runtime_error when the server does not start
  ~PlainServer();
  PlainServer(const PlainServer&) = delete;
  PlainServer& operator=(const PlainServer&) = delete;

  fs::path sysVolume() const { return dir_ / "srv" / "SYS"; }
  uint16_t port() const { return process_.port(); }
  // A file of the SYS volume named with DOS separators ("LUMAREX\\SETUP.INF").
  fs::path sysPath(std::string_view dosPath) const;

  static constexpr const char* kSupervisorPassword = "chef-4711";
  static constexpr const char* kUserPassword = "demo-0815";

 private:
  fs::path dir_;
  api::test::LxserverProcess process_;
};

// A workstation directory below a temporary folder. load() does what lxinstall and
// lxsetup do at their start (Workstation::open, loadInto), and attaches the NET.CFG
// servers with the PASSWORD login on a station whose IPX waits run on the host clock:
// the server answers in real time while the machine's clock is virtual.
class SiteWorkstation {
 public:
  SiteWorkstation(const fs::path& dir, std::string_view netCfg, std::string_view password);
  ~SiteWorkstation();
  SiteWorkstation(const SiteWorkstation&) = delete;
  SiteWorkstation& operator=(const SiteWorkstation&) = delete;

  // Loads the machine's DOS for `program` and logs in; throws when a server does not
  // answer or the login fails.
  void load(std::string_view program);
  netware::Shell& shell() { return *shell_; }
  fs::path driveC() const { return dir_ / "C"; }

 private:
  fs::path dir_;
  std::optional<dos::Workstation> ws_;
  std::unique_ptr<ipx::Driver> driver_;
  std::unique_ptr<netware::Shell> shell_;
};

// Once the screen shows a text, press a key or type; the steps run in order, one per
// sample of the screen (every 20 ms of the machine's time).
class ScreenScript {
 public:
  explicit ScreenScript(headless::HeadlessPresentation& screen) : screen_(screen) {}
  ~ScreenScript() { stop(); }
  ScreenScript(const ScreenScript&) = delete;
  ScreenScript& operator=(const ScreenScript&) = delete;

  void when(std::string utf8, uint16_t key);
  void whenType(std::string utf8, std::string cp437);
  void start();
  void stop();
  bool done() const { return next_ == steps_.size(); }
  // The text the next step waits for ("" when done) and the last screen with text.
  std::string waitingFor() const { return done() ? "" : steps_[next_].text; }
  std::string lastTextScreen() const;
  bool saw(std::string_view utf8) const;

 private:
  struct Step {
    std::string text;
    uint16_t key = 0;
    std::string typed;
  };
  void sample();
  void schedule();

  headless::HeadlessPresentation& screen_;
  std::vector<Step> steps_;
  std::vector<std::string> screens_;
  size_t next_ = 0;
  int timer_ = 0;
  bool running_ = false;
};

std::string ReadHostFile(const fs::path& p);
void WriteHostFile(const fs::path& p, std::string_view bytes);

}  // namespace lx::e2e::test
