/*
 * Builds a fresh PC for a test and drives it through the toolkit's idle hook. The constructor
 * resets the global machine, DOS and program state, so nothing of those carries over from an
 * earlier test. Once recordScreens has set the hook, each idle call notes the screen text and may
 * press the next scripted key.
 */
#include "tests/frontend_core/fixture.h"

#include <fstream>
#include <stdexcept>

#include "frontend/core/program.h"
#include "platform/dos/dos.h"
#include "platform/pc/clock.h"
#include "platform/pc/machine.h"
#include "toolkit/event_queue.h"

namespace lx::core::test {

PcFixture::PcFixture(const MachineOptions& options) {
  std::string pattern = (std::filesystem::temp_directory_path() / "lx-core-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  // mkdtemp has put the real name into `pattern`; programDir and writeFile build on root_, so it
  // must be set before them.
  root_ = pattern;
  std::filesystem::create_directories(programDir());
  writeFile("LXDOS.EXE", "MZ");
  if (options.virtualClock)
    pc::machine().reset(std::make_unique<pc::VirtualClock>());
  else
    pc::machine().reset(std::make_unique<pc::RealClock>());
  dos::DosConfig config;
  config.versionMajor = options.dosMajor;
  config.versionMinor = options.dosMinor;
  config.programPath = "C:\\LUMAREX\\LXDOS.EXE";
  config.environment = options.environment;
  dos::machineDos().reset(config);
  dos::machineDos().mapDrive(2, dos::DriveMapping::host(root_.string()));
  dos::machineDos().selectDrive(2);
  screen_ = std::make_unique<headless::HeadlessPresentation>(headless::Micros(20000));
  ClearPendingEvent();
  program() = ProgramState{};
  program().programDir = "C:\\LUMAREX\\";
}

PcFixture::~PcFixture() {
  // The hook holds `this` and uses the screen, so it goes before the screen does.
  IdleHook = nullptr;
  screen_.reset();
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(root_, ec);
}

void PcFixture::writeFile(const std::string& name, const std::string& bytes) const {
  std::ofstream(programDir() / name, std::ios::binary) << bytes;
}

void PcFixture::recordScreens() {
  IdleHook = [this] {
    std::string now = screen_->screenText();
    if (screens_.empty() || screens_.back() != now) screens_.push_back(now);
    // At most one key is pressed in an idle call, and a step whose text has not shown holds back
    // those behind it.
    if (next_ < steps_.size() && now.find(steps_[next_].text) != std::string::npos) {
      screen_->key(steps_[next_].key, steps_[next_].shift);
      ++next_;
    }
  };
}

void PcFixture::when(std::string utf8, uint16_t key, uint8_t shift) {
  steps_.push_back({std::move(utf8), key, shift});
}

// Searches only the recorded screens, so it finds nothing before recordScreens and an idle call.
bool PcFixture::sawText(std::string_view utf8) const {
  for (const auto& s : screens_)
    if (s.find(utf8) != std::string::npos) return true;
  return false;
}

}  // namespace lx::core::test
