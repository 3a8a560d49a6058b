// Drive C: of the machine's DOS on a temporary tree, as the only drive: mapped by map(),
// gone again after unmap().
#pragma once

#include "platform/dos/dos.h"
#include "tests/platform_dos/temp_tree.h"

namespace lx::testing {

class TempDriveC {
 public:
  void map() {
    dos::Dos& d = dos::machineDos();
    d.reset({});
    unmapAll(d);
    d.mapDrive(2, dos::DriveMapping::host(tree.root()));
    d.selectDrive(2);
  }
  void unmap() {
    dos::Dos& d = dos::machineDos();
    unmapAll(d);
    d.reset({});
  }

  TempTree tree;

 private:
  static void unmapAll(dos::Dos& d) {
    for (uint8_t i = 0; i < 26; ++i) d.unmapDrive(i);
  }
};

}  // namespace lx::testing
