// A PC model with DOS services for the front end's tests: drive C: on a fresh host
// directory holding C:\LUMAREX\LXDOS.EXE, the given DOS version and environment, the
// toolkit's screen on a headless presentation.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless.h"

namespace lx::core::test {

struct MachineOptions {
  uint8_t dosMajor = 6;
  uint8_t dosMinor = 22;
  std::vector<std::pair<std::string, std::string>> environment;
  bool virtualClock = true;
};

class PcFixture {
 public:
  explicit PcFixture(const MachineOptions& options = {});
  ~PcFixture();
  // The host directory of C:\LUMAREX.
  std::filesystem::path programDir() const { return root_ / "LUMAREX"; }
  void writeFile(const std::string& name, const std::string& bytes) const;
  headless::HeadlessPresentation& screen() { return *screen_; }
  // The screen texts the idle slot saw, each different from the one before.
  const std::vector<std::string>& screens() const { return screens_; }
  bool sawText(std::string_view utf8) const;
  // Records the screens from now on.
  void recordScreens();
  // Presses `key` (with `shift` flags held) once the screen shows `utf8`; the steps run in
  // order, each after the one before.
  void when(std::string utf8, uint16_t key, uint8_t shift = 0);
  bool scriptDone() const { return next_ == steps_.size(); }

 private:
  std::filesystem::path root_;
  std::unique_ptr<headless::HeadlessPresentation> screen_;
  std::vector<std::string> screens_;
  struct Step {
    std::string text;
    uint16_t key;
    uint8_t shift;
  };
  std::vector<Step> steps_;
  size_t next_ = 0;
};

}  // namespace lx::core::test
