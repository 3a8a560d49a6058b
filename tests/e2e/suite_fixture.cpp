/*
 * Runs a real lxserver on a temporary directory, links the emulated DOS machine to it and plays
 * scripted keys against the headless screen. The server has to be up before SiteWorkstation::load,
 * which attaches and logs in to the servers named in NET.CFG and then registers their volumes with
 * DOS. Tests can check the results on the host side through sysPath and ReadHostFile. ScreenScript
 * lives on timers of the machine, so it advances only while the program under test lets the
 * machine's clock run. The DOS and the machine are shared globals that outlive these objects, so
 * destructors and stop() must undo what was hooked into them.
 */
#include "tests/e2e/suite_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "platform/dos/dos.h"
#include "platform/ipx/endpoint.h"
#include "platform/netware/station.h"
#include "platform/pc/machine.h"

namespace lx::e2e::test {

namespace {

constexpr pc::Micros kSampleStep{20000};

fs::path TempDirectory(const char* prefix) {
  // mkdtemp replaces the six X characters in place, so it needs a writable string, which then
  // holds the real path.
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  return pattern;
}

void WritePasswordFile(const fs::path& p, std::string_view password) {
  WriteHostFile(p, std::string(password) + "\n");
  ::chmod(p.c_str(), 0600);
}

}  // namespace

// A missing file reads as an empty string, so callers that must tell the two apart have to test
// for existence themselves.
std::string ReadHostFile(const fs::path& p) {
  std::error_code ec;
  auto size = fs::file_size(p, ec);
  if (ec) return {};
  std::string bytes(size, '\0');
  std::ifstream(p, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size));
  return bytes;
}

void WriteHostFile(const fs::path& p, std::string_view bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A constructor that throws never gets its destructor run, so both failure paths remove the
// directory themselves.
PlainServer::PlainServer() : dir_(TempDirectory("lx-e2e-server-")) {
  WritePasswordFile(dir_ / "supervisor", kSupervisorPassword);
  WritePasswordFile(dir_ / "user", kUserPassword);
  std::string srv = (dir_ / "srv").string(), out;
  if (api::test::runLxserver(
          {"init", srv, "--supervisor-password-file", (dir_ / "supervisor").string(),
           "--demo-password-file", (dir_ / "user").string()},
          &out) != 0) {
    fs::remove_all(dir_);
    throw std::runtime_error("lxserver init failed: " + out);
  }
  if (!process_.start(srv, dir_ / "log")) {
    // The log lies inside the directory, so it is read before the removal.
    std::string log = ReadHostFile(dir_ / "log");
    fs::remove_all(dir_);
    throw std::runtime_error("lxserver did not start: " + log);
  }
}

PlainServer::~PlainServer() {
  // The server works inside dir_, so it has to stop before the files go. The error_code overload
  // keeps the destructor from throwing.
  process_.stop();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

fs::path PlainServer::sysPath(std::string_view dosPath) const {
  fs::path p = sysVolume();
  size_t start = 0;
  while (start <= dosPath.size()) {
    // A missing separator gives npos, and min turns that into the end of the text, so the last
    // part is handled like the others. For "LUMAREX\SETUP.INF" the parts end at 7 and 17, and
    // start then becomes 18 and ends the loop. Empty parts are skipped, so a leading or doubled
    // backslash does no harm.
    size_t end = std::min(dosPath.find('\\', start), dosPath.size());
    if (end > start) p /= std::string(dosPath.substr(start, end - start));
    start = end + 1;
  }
  return p;
}

SiteWorkstation::SiteWorkstation(const fs::path& dir, std::string_view netCfg,
                                 std::string_view password)
    : dir_(dir) {
  WriteHostFile(dir_ / "NET.CFG", netCfg);
  WritePasswordFile(dir_ / "PASSWORD", password);
}

SiteWorkstation::~SiteWorkstation() {
  // The resolver goes first so that DOS cannot reach a shell that is gone; the shell goes before
  // the driver it refers to.
  dos::machineDos().setVolumeResolver(nullptr);
  shell_.reset();
  driver_.reset();
}

void SiteWorkstation::load(std::string_view program) {
  std::string error;
  ws_ = dos::Workstation::open(dir_.string(), &error);
  if (!ws_) throw std::runtime_error("workstation: " + error);
  dos::WorkstationConfig config = ws_->config();
  // Any warning is fatal, so a typing error in a test's NET.CFG shows up here and not as a
  // puzzling failure later.
  if (!config.warnings.empty()) throw std::runtime_error("NET.CFG: " + config.warnings.front());
  dos::Dos& dos = dos::machineDos();
  ws_->loadInto(dos, program);

  ipx::Endpoint endpoint;
  error = endpoint.open(ipx::EndpointConfig{});
  if (!error.empty()) throw std::runtime_error(error);
  driver_ = std::make_unique<ipx::Driver>(std::move(endpoint), ipx::hostDriverClock());
  shell_ = std::make_unique<netware::Shell>(*driver_, ws_->shellStateDirectory());
  auto password = netware::workstationPassword(*ws_, error);
  if (!password) throw std::runtime_error("PASSWORD: " + error);
  for (const dos::WorkstationServer& server : config.servers) {
    auto address = netware::parseServerAddress(server.address);
    uint8_t completion = 0;
    // An address that does not parse leaves id at 0, the same value as a failed attach, so both
    // end in the error below.
    uint8_t id = address ? shell_->attach(server.name, *address, completion) : 0;
    if (id == 0) throw std::runtime_error("server " + server.name + " does not answer");
    if (shell_->login(id, config.loginName, *password) != 0)
      throw std::runtime_error("login of " + config.loginName + " failed");
  }
  netware::Shell* shell = shell_.get();
  netware::registerShellVolumes(*shell, dos);
}

void ScreenScript::when(std::string utf8, uint16_t key) {
  steps_.push_back({std::move(utf8), key, {}});
}

// An empty typed text is what marks a key step, so cp437 must not be empty here.
void ScreenScript::whenType(std::string utf8, std::string cp437) {
  steps_.push_back({std::move(utf8), 0, std::move(cp437)});
}

// Neither the step position nor the recorded screens are reset, so starting again after stop()
// carries on with the next open step.
void ScreenScript::start() {
  running_ = true;
  schedule();
}

void ScreenScript::stop() {
  running_ = false;
  if (timer_) pc::machine().host.cancel(timer_);
  timer_ = 0;
}

void ScreenScript::schedule() {
  pc::Machine& m = pc::machine();
  timer_ = m.host.schedule(m.clock().now() + kSampleStep, [this] {
    // The timer has fired, so its id is cleared before anything else; stop() must not cancel a
    // spent id.
    timer_ = 0;
    if (!running_) return;
    sample();
    schedule();
  });
}

// Recording goes on after the last step, so saw() also knows the screens that follow it. At most
// one step runs per sample, which gives the program time to react before the next text is looked
// for. A text that is still visible from before counts as a hit at once.
void ScreenScript::sample() {
  std::string now = screen_.screenText();
  if (screens_.empty() || screens_.back() != now) screens_.push_back(now);
  if (done() || now.find(steps_[next_].text) == std::string::npos) return;
  const Step& step = steps_[next_++];
  if (step.typed.empty())
    screen_.key(step.key);
  else
    screen_.type(step.typed);
}

// Searches from the newest screen back and skips blank ones, so a failure message shows something
// useful even if the program cleared the screen before it stopped.
std::string ScreenScript::lastTextScreen() const {
  for (auto it = screens_.rbegin(); it != screens_.rend(); ++it)
    if (it->find_first_not_of(" \n") != std::string::npos) return *it;
  return "(no screen with text)";
}

// Knows only sampled screens, so a text shown for less than one sampling step may be missed.
bool ScreenScript::saw(std::string_view utf8) const {
  for (const std::string& s : screens_)
    if (s.find(utf8) != std::string::npos) return true;
  return false;
}

}  // namespace lx::e2e::test
