#include "tests/install/install_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "install/install_main.h"
#include "install/install_net.h"
#include "platform/dos/dos.h"
#include "platform/ipx/driver.h"
#include "platform/ipx/endpoint.h"
#include "platform/ipx/header.h"
#include "platform/netware/shell.h"
#include "platform/pc/clock.h"
#include "platform/pc/machine.h"
#include "tests/api/live_server.h"
#include "toolkit/event_queue.h"
#include "toolkit/key_labels.h"
#include "toolkit/message_box.h"

namespace lx::install::test {

namespace {

using api::test::LiveServer;

constexpr pc::Micros kSampleStep{20000};
constexpr pc::Micros kVirtualLimit = std::chrono::minutes(30);

// The one server of the process and a copy of its SYS volume as init left it.
struct SharedServer {
  std::unique_ptr<LiveServer> server;
  fs::path snapshot;

  SharedServer() {
    server = std::make_unique<LiveServer>();
    snapshot = server->dataDir().parent_path() / "sys-at-init";
    fs::copy(server->sysVolume(), snapshot, fs::copy_options::recursive);
  }
  void restoreVolume() const {
    for (const auto& entry : fs::directory_iterator(server->sysVolume())) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
      fs::remove_all(entry.path());
    }
    fs::copy(snapshot, server->sysVolume(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
};

SharedServer& sharedServer() {
  static SharedServer shared;
  return shared;
}

}  // namespace

// The workstation's side of the network: its own IPX endpoint on the host clock (so the
// server's replies are waited for in real time while the machine's clock is virtual)
// and the shell, attached to FS1.
struct InstallFixture::Network {
  std::optional<ipx::Driver> driver;
  std::optional<netware::Shell> shell;

  explicit Network(bool login) {
    ipx::Endpoint endpoint;
    std::string error = endpoint.open(ipx::EndpointConfig{});
    if (!error.empty()) throw std::runtime_error(error);
    driver.emplace(std::move(endpoint), ipx::hostDriverClock());
    shell.emplace(*driver, "");
    uint8_t completion = 0;
    uint8_t id = shell->attach(kServerName, sharedServer().server->address(ipx::kFileServerSocket),
                               completion);
    if (id == 0) throw std::runtime_error("cannot attach to the test server");
    if (login && shell->login(id, LiveServer::kUser, api::test::kPassword) != 0)
      throw std::runtime_error("cannot log in to the test server");
  }
};

InstallFixture::InstallFixture(const MachineSetup& setup) {
  std::string pattern = (fs::temp_directory_path() / "lx-install-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  root_ = pattern;
  for (const fs::path& d : {driveA(), driveB(), driveC()}) fs::create_directories(d);
  sharedServer().restoreVolume();

  pc::machine().reset(std::make_unique<pc::VirtualClock>(0, kVirtualLimit));
  dos::DosConfig config;
  config.countryCode = setup.country;
  config.sharePresent = setup.share;
  config.programPath = setup.programPath;
  dos::Dos& dos = dos::machineDos();
  dos.reset(config);
  for (uint8_t d = 0; d < 26; ++d) dos.unmapDrive(d);
  dos.mapDrive(0, dos::DriveMapping::host(driveA().string()));
  dos.mapDrive(1, dos::DriveMapping::host(driveB().string()));
  dos.mapDrive(2, dos::DriveMapping::host(driveC().string()));

  network_ = std::make_unique<Network>(setup.loggedIn);
  netware::Shell* shell = &*network_->shell;
  shell->setCurrentDriveServer([&dos] {
    auto mapping = dos.driveMapping(dos.currentDrive());
    return mapping && mapping->network() ? mapping->server : std::string();
  });
  dos.setVolumeResolver(
      [shell](std::string_view server, std::string_view volume) -> dos::DosResult<std::string> {
        auto dir = shell->volumeDirectory(server, volume);
        if (!dir || !fs::is_directory(*dir))
          return dos::DosResult<std::string>::fail(dos::kErrPathNotFound);
        return *dir;
      });
  UseShell(shell);

  if (setup.currentDirectory.empty() || setup.currentDrive > 2) dos.selectDrive(setup.currentDrive);
  if (!setup.currentDirectory.empty()) {
    fs::path host = root_ / std::string(1, static_cast<char>('A' + setup.currentDrive));
    fs::create_directories(host / setup.currentDirectory);
    dos.selectDrive(setup.currentDrive);
    dos.changeDirectory("\\" + setup.currentDirectory);
  }
  if (setup.show) fs::copy_file(fs::path(LX_BIN_DIR) / "INSTALL.DMO", driveA() / "INSTALL.DMO");

  screen_ = std::make_unique<headless::HeadlessPresentation>(headless::Micros(20000));
  ClearPendingEvent();
  IdleHook = nullptr;
  UseGermanLabels();
}

InstallFixture::~InstallFixture() {
  if (sampler_) pc::machine().host.cancel(sampler_);
  UseShell(nullptr);
  IdleHook = nullptr;
  UseGermanLabels();
  dos::machineDos().setVolumeResolver(nullptr);
  screen_.reset();
  network_.reset();
  std::error_code ec;
  fs::remove_all(root_, ec);
}

fs::path InstallFixture::sysVolume() const {
  return sharedServer().server->sysVolume();
}

void InstallFixture::writeFile(const fs::path& file, std::string_view bytes) const {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string InstallFixture::readFile(const fs::path& file) const {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path InstallFixture::sysPath(std::string_view dosPath) const {
  fs::path p = sysVolume();
  std::string part;
  for (char c : dosPath) {
    if (c == '\\') {
      if (!part.empty()) p /= part;
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) p /= part;
  return p;
}

std::vector<std::string> InstallFixture::logLines() const {
  std::string text = readFile(sysPath("LUMAREX\\SETUP.INF"));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

void InstallFixture::when(std::string utf8, uint16_t key, uint8_t shift) {
  steps_.push_back({std::move(utf8), key, shift, {}});
}

void InstallFixture::whenType(std::string utf8, std::string cp437) {
  steps_.push_back({std::move(utf8), 0, 0, std::move(cp437)});
}

void InstallFixture::record() {
  std::string now = screen_->screenText();
  if (screens_.empty() || screens_.back() != now) screens_.push_back(now);
}

void InstallFixture::sample() {
  record();
  const std::string& now = screens_.back();
  if (next_ < steps_.size() && now.find(steps_[next_].text) != std::string::npos) {
    const Step& step = steps_[next_++];
    if (step.typed.empty())
      screen_->key(step.key, step.shift);
    else
      screen_->type(step.typed);
  }
}

void InstallFixture::scheduleSample() {
  pc::Machine& m = pc::machine();
  sampler_ = m.host.schedule(m.clock().now() + kSampleStep, [this] {
    sampler_ = 0;
    if (!running_) return;
    sample();
    scheduleSample();
  });
}

int InstallFixture::run(const std::vector<std::string>& parameters) {
  struct Stop {
    InstallFixture& fx;
    ~Stop() {
      fx.running_ = false;
      if (fx.sampler_) pc::machine().host.cancel(fx.sampler_);
      fx.sampler_ = 0;
      fx.record();
      if (std::uncaught_exceptions() > 0) {
        std::string waiting = fx.scriptDone() ? "(none)" : fx.steps_[fx.next_].text;
        std::fprintf(stderr,
                     "installer run ended by an exception; step waiting for \"%s\"; "
                     "last screen with text:\n%s",
                     waiting.c_str(), fx.lastTextScreen().c_str());
      }
    }
  };
  running_ = true;
  scheduleSample();
  Stop stop{*this};
  return RunInstall(parameters);
}

bool InstallFixture::sawText(std::string_view utf8) const {
  return countScreens(utf8) > 0;
}

int InstallFixture::countScreens(std::string_view utf8) const {
  int n = 0;
  for (const auto& s : screens_)
    if (s.find(utf8) != std::string::npos) ++n;
  return n;
}

std::string InstallFixture::lastTextScreen() const {
  for (auto it = screens_.rbegin(); it != screens_.rend(); ++it)
    if (it->find_first_not_of(" \n") != std::string::npos) return *it;
  return "(no screen with text)";
}

std::string InstallFixture::lastScreen() const {
  return screens_.empty() ? std::string("(no screen)") : screens_.back();
}

}  // namespace lx::install::test
