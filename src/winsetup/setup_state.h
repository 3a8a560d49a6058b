// What the setup keeps while it runs.
#pragma once

#include <cstdint>
#include <string>

#include "winsetup/setup_texts.h"

namespace lx::win {
class Dialog;
}

namespace lx::winsetup {

struct SetupState {
  std::string programDirectory;  // where SETUP.INF lies, ending in a backslash (ANSI)
  std::string sourceDirectory;   // both end in a backslash
  std::string destDirectory;
  std::string groupName{kDefaultGroup};
  bool autoLoad = false;
  bool defaultPrinter = false;
  uint32_t totalBlocks = 0;
  uint32_t blocksCopied = 0;
  int percent = -1;  // shown last; -1 before the first
  bool cancelled = false;
  bool started = false;
  win::Dialog* progress = nullptr;
};

}  // namespace lx::winsetup
