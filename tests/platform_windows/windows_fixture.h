// A virtual machine with the Windows stand-ins on a temporary workstation: drive C: with
// C:\WINDOWS, the headless screen, an empty message queue.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/dos/dos.h"
#include "platform/headless/headless.h"
#include "platform/pc/machine.h"
#include "platform/windows/global_memory.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/windows_system.h"
#include "tests/platform_dos/temp_tree.h"

namespace lx::testing {

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::machine().reset(std::make_unique<pc::VirtualClock>());
    screen = std::make_unique<headless::HeadlessPresentation>();
    tree.mkdir("c/WINDOWS");
    dos::DosConfig config;
    config.programPath = programPath();
    dos::machineDos().reset(config);
    dos::machineDos().mapDrive(2, dos::DriveMapping::host(tree.path("c")));
    win::windowsSystem() = win::WindowsSystem{};
    win::ClearPostedTasks();
    blocksBefore = win::GlobalBlocksInUse();
  }
  void TearDown() override {
    win::ClearPostedTasks();
    // Drive numbers count from A: as 0, so this unmaps D: to Z:; C: is 2 and gets mapped anew by
    // the next SetUp.
    for (uint8_t d = 3; d < 26; ++d) dos::machineDos().unmapDrive(d);
    dos::machineDos().setVolumeResolver(nullptr);
  }
  virtual std::string programPath() const { return "C:\\LUMAREX\\SETUP.EXE"; }

  std::string winIni() const { return tree.read("c/WINDOWS/WIN.INI"); }
  void setWinIni(const std::string& text) const { tree.write("c/WINDOWS/WIN.INI", text); }

  TempTree tree;
  std::unique_ptr<headless::HeadlessPresentation> screen;
  size_t blocksBefore = 0;
};

}  // namespace lx::testing
