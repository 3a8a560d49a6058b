/*
 * Builds a complete workstation around the installer and plays a scripted user against it. The
 * constructor restores the server volumes, resets the process-wide machine and DOS, attaches the
 * shell and only then creates the screen. During run() a timer event on the machine's host queue
 * keeps sampling the screen, records changes and feeds the next scripted key once its text
 * appears. The servers live as long as the process, while the station, drives and screen belong to
 * one fixture. Since machine, DOS and shell are global, two fixtures must not be alive at once.
 */
#include "tests/install/install_fixture.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "install/install_main.h"
#include "install/install_net.h"
#include "platform/dos/dos.h"
#include "platform/ipx/address.h"
#include "platform/ipx/driver.h"
#include "platform/ipx/endpoint.h"
#include "platform/ipx/header.h"
#include "platform/netware/shell.h"
#include "platform/netware/station.h"
#include "platform/pc/clock.h"
#include "platform/pc/machine.h"
#include "tests/api/live_server.h"
#include "toolkit/event_queue.h"
#include "toolkit/key_labels.h"
#include "toolkit/message_box.h"

namespace lx::install::test {

namespace {

using api::test::LiveServer;

// Machine time in microseconds: a text that appears and goes within one 20 ms step can be missed.
constexpr pc::Micros kSampleStep{20000};
constexpr pc::Micros kVirtualLimit = std::chrono::minutes(30);

// Empties the volume directory but keeps the directory itself, because the running server goes on
// using it between fixtures.
void restoreVolume(const fs::path& sys, const fs::path& snapshot) {
  for (const auto& entry : fs::directory_iterator(sys)) {
    // Removing the contents of a directory needs owner write and search rights, which a test or
    // the server may have taken away.
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(entry.path());
  }
  fs::copy(snapshot, sys, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The one server FS1 of the process and a copy of its SYS volume as init left it.
struct SharedServer {
  std::unique_ptr<LiveServer> server;
  fs::path snapshot;

  // The server has to exist first, since its volume is the source of the copy; the copy is made
  // before any fixture can change that volume.
  SharedServer() {
    server = std::make_unique<LiveServer>();
    snapshot = server->dataDir().parent_path() / "sys-at-init";
    fs::copy(server->sysVolume(), snapshot, fs::copy_options::recursive);
  }
};

SharedServer& sharedServer() {
  // Built at the first call and kept until the process ends, so the cost of starting a server is
  // paid once.
  static SharedServer shared;
  return shared;
}

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The second server FS2 for the tests that need two: an lxserver of its own data
// directory with the same demo user, started on first use.
class SecondServer {
 public:
  SecondServer() {
    std::string pattern = (fs::temp_directory_path() / "lx-install-fs2-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
    fs::path pw = dir_ / "password";
    std::ofstream(pw) << api::test::kPassword << "\n";
    fs::permissions(pw, fs::perms::owner_read | fs::perms::owner_write);
    std::string srv = (dir_ / "srv").string();
    // init must have ended with exit code 0 before the data directory is served; the log text goes
    // into the exception because the child's output is not shown elsewhere.
    if (waitFor(spawn({"init", srv, "--server-name", kSecondServerName, "--demo-user",
                       LiveServer::kUser, "--supervisor-password-file", pw.string(),
                       "--demo-password-file", pw.string()})) != 0)
      throw std::runtime_error("lxserver init failed: " + readText(dir_ / "log"));
    pid_ = spawn({"run", "--data", srv, "--address", "127.0.0.1", "--port", "0"});
    // Port 0 lets the system choose a free port, so the real number can only be learned from the
    // server's log.
    port_ = waitUntilServing();
    snapshot_ = dir_ / "sys-at-init";
    fs::copy(sysVolume(), snapshot_, fs::copy_options::recursive);
  }
  ~SecondServer() {
    // The check matters because kill with -1 would signal every process the user may reach.
    // Waiting after SIGTERM makes sure the server has gone before its directory is removed.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      waitFor(pid_);
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path sysVolume() const { return dir_ / "srv" / "SYS"; }
  const fs::path& snapshot() const { return snapshot_; }
  ipx::Address address() const {
    // The node is formed from the loopback address and the port, the same pair that the server's
    // log line shows in hex.
    return ipx::Address{{}, ipx::nodeFor(0x7F000001, port_), ipx::kFileServerSocket};
  }

 private:
  pid_t spawn(const std::vector<std::string>& args) const {
    std::vector<std::string> words{std::string(LX_BIN_DIR) + "/lxserver"};
    words.insert(words.end(), args.begin(), args.end());
    std::string log = (dir_ / "log").string();
    pid_t pid = ::fork();
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // no server outlives a test that dies
      std::vector<char*> argv;
      for (auto& w : words) argv.push_back(w.data());
      argv.push_back(nullptr);
      // Appending keeps the output of init and run in one log, the one waitUntilServing()
      // searches.
      if (FILE* out = std::fopen(log.c_str(), "a")) {
        ::dup2(fileno(out), 1);
        ::dup2(fileno(out), 2);
      }
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    return pid;
  }
  // Gives the exit code, 127 when the program could not be executed, or -1 when a signal ended the
  // child.
  static int waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Polls the log every 10 ms of real time for at most 10 seconds. The captured four hex digits
  // are the port: C350 gives 50000. The pattern goes on past the port, so a line still being
  // written cannot yield a shortened number.
  uint16_t waitUntilServing() const {
    const std::regex serving("file server [^ ]+ at [0-9A-F]{8}:[0-9A-F]{8}([0-9A-F]{4}):0451");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      std::string log = readText(dir_ / "log");
      std::smatch m;
      if (std::regex_search(log, m, serving))
        return static_cast<uint16_t>(std::stoul(m[1].str(), nullptr, 16));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("lxserver FS2 did not start: " + readText(dir_ / "log"));
  }

  fs::path dir_;
  fs::path snapshot_;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

SecondServer& secondServer() {
  static SecondServer second;
  return second;
}

}  // namespace

// The workstation's side of the network: its own IPX endpoint on the host clock (so the
// server's replies are waited for in real time while the machine's clock is virtual)
// and the shell, attached to FS1.
struct InstallFixture::Network {
  // The shell is built on the driver, so it is declared after it and therefore destroyed before
  // it.
  std::optional<ipx::Driver> driver;
  std::optional<netware::Shell> shell;

  Network(bool login, bool second) {
    ipx::Endpoint endpoint;
    std::string error = endpoint.open(ipx::EndpointConfig{});
    // An empty string from open() means success.
    if (!error.empty()) throw std::runtime_error(error);
    driver.emplace(std::move(endpoint), ipx::hostDriverClock());
    shell.emplace(*driver, "");
    uint8_t completion = 0;
    uint8_t id = shell->attach(kServerName, sharedServer().server->address(ipx::kFileServerSocket),
                               completion);
    if (id == 0) throw std::runtime_error("cannot attach to the test server");
    if (login && shell->login(id, LiveServer::kUser, api::test::kPassword) != 0)
      throw std::runtime_error("cannot log in to the test server");
    if (!second) return;
    id = shell->attach(kSecondServerName, secondServer().address(), completion);
    // Without login the attachment alone is enough; the login call is then skipped.
    if (id == 0 || (login && shell->login(id, LiveServer::kUser, api::test::kPassword) != 0))
      throw std::runtime_error("cannot log in to the second test server");
  }
};

InstallFixture::InstallFixture(const MachineSetup& setup) {
  std::string pattern = (fs::temp_directory_path() / "lx-install-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  root_ = pattern;
  for (const fs::path& d : {driveA(), driveB(), driveC()}) fs::create_directories(d);
  // The volumes are put back before this station attaches, so it never sees files of the fixture
  // before.
  restoreVolume(sharedServer().server->sysVolume(), sharedServer().snapshot);
  if (setup.secondServer) restoreVolume(secondServer().sysVolume(), secondServer().snapshot());

  pc::machine().reset(std::make_unique<pc::VirtualClock>(0, kVirtualLimit));
  dos::DosConfig config;
  config.countryCode = setup.country;
  config.sharePresent = setup.share;
  config.programPath = setup.programPath;
  dos::Dos& dos = dos::machineDos();
  dos.reset(config);
  // The DOS object outlives the fixtures, so drive letters left by an earlier one, network drives
  // included, are dropped before the new ones are mapped.
  for (uint8_t d = 0; d < 26; ++d) dos.unmapDrive(d);
  dos.mapDrive(0, dos::DriveMapping::host(driveA().string()));
  dos.mapDrive(1, dos::DriveMapping::host(driveB().string()));
  dos.mapDrive(2, dos::DriveMapping::host(driveC().string()));

  network_ = std::make_unique<Network>(setup.loggedIn, setup.secondServer);
  // A plain pointer into network_; the destructor has to take it back from the installer before
  // network_ goes.
  netware::Shell* shell = &*network_->shell;
  netware::registerShellVolumes(*shell, dos);
  UseShell(shell);

  // The drive number is added to 'A': 2 names the folder C, 4 the folder E, which is mapped just
  // below because only A to C are mapped so far.
  fs::path current = root_ / std::string(1, static_cast<char>('A' + setup.currentDrive));
  if (setup.currentDrive > 2)
    dos.mapDrive(setup.currentDrive, dos::DriveMapping::host(current.string()));
  dos.selectDrive(setup.currentDrive);
  // The host folder must exist before DOS can change to it: LUMAREX\DOS is created as LUMAREX/DOS,
  // then entered from the root.
  if (!setup.currentDirectory.empty()) {
    std::string hostDir = setup.currentDirectory;
    std::replace(hostDir.begin(), hostDir.end(), '\\', '/');
    fs::create_directories(current / hostDir);
    dos.changeDirectory("\\" + setup.currentDirectory);
  }
  if (setup.show) fs::copy_file(fs::path(LX_BIN_DIR) / "INSTALL.DMO", driveA() / "INSTALL.DMO");

  screen_ = std::make_unique<headless::HeadlessPresentation>(headless::Micros(20000));
  // The pending event, idle hook and key labels are globals that a previous run may have changed.
  ClearPendingEvent();
  IdleHook = nullptr;
  UseGermanLabels();
}

// The order matters: the sampler's callback holds this object, and the shell and the volume
// resolver refer to the network, so they are disconnected before screen_ and network_ are
// released.
InstallFixture::~InstallFixture() {
  if (sampler_) pc::machine().host.cancel(sampler_);
  UseShell(nullptr);
  IdleHook = nullptr;
  UseGermanLabels();
  dos::machineDos().setVolumeResolver(nullptr);
  screen_.reset();
  network_.reset();
  std::error_code ec;
  // The error code form keeps a failed removal from throwing out of the destructor.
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
  return readText(file);
}

fs::path InstallFixture::secondSysVolume() const {
  return secondServer().sysVolume();
}

// Any server name other than FS2 means FS1. Empty parts are skipped, so a leading or doubled
// backslash changes nothing.
fs::path InstallFixture::sysPath(std::string_view dosPath, std::string_view server) const {
  fs::path p = server == kSecondServerName ? secondSysVolume() : sysVolume();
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

// A closing CR LF adds no empty line: "A\r\nB" and "A\r\nB\r\n" both give A and B, while an empty
// line in the middle is kept.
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

// cp437 must not be empty, because sample() recognises a typing step by its text and would send
// key 0 instead.
void InstallFixture::whenType(std::string utf8, std::string cp437) {
  steps_.push_back({std::move(utf8), 0, 0, std::move(cp437)});
}

// Compares with the latest entry only, so a screen that comes back is stored again: A, B, A makes
// three entries.
void InstallFixture::record() {
  std::string now = screen_->screenText();
  if (screens_.empty() || screens_.back() != now) screens_.push_back(now);
}

// Takes at most one step per sample, so the installer gets time to react. The next step is tested
// against the screen 20 ms later and fires at once if its text is already there.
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

// Each event fires once and books its successor. sampler_ is cleared first because the fired event
// can no longer be cancelled; 0 means none is pending.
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
  // The destructor does the cleanup on a normal return and on an exception alike, and records the
  // final screen after the sampler has stopped.
  struct Stop {
    InstallFixture& fx;
    ~Stop() {
      fx.running_ = false;
      if (fx.sampler_) pc::machine().host.cancel(fx.sampler_);
      fx.sampler_ = 0;
      fx.record();
      if (std::uncaught_exceptions() > 0) {
        // scriptDone() is asked first because next_ is then past the last step and must not be
        // used as an index.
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

// Counts recorded changes, not samples: a text that stands unchanged for a second, about 50
// samples, counts once.
int InstallFixture::countScreens(std::string_view utf8) const {
  int n = 0;
  for (const auto& s : screens_)
    if (s.find(utf8) != std::string::npos) ++n;
  return n;
}

// Searches backwards for a screen with anything besides spaces and line ends.
std::string InstallFixture::lastTextScreen() const {
  for (auto it = screens_.rbegin(); it != screens_.rend(); ++it)
    if (it->find_first_not_of(" \n") != std::string::npos) return *it;
  return "(no screen with text)";
}

std::string InstallFixture::lastScreen() const {
  return screens_.empty() ? std::string("(no screen)") : screens_.back();
}

}  // namespace lx::install::test
