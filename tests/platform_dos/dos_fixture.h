// A DOS machine whose drive C: is a fresh temporary directory ("c" in the tree).
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "tests/platform_dos/temp_tree.h"

namespace lx::testing {

class DosFixture : public ::testing::Test {
 protected:
  DosFixture() {
    tree.mkdir("c");
    dos.mapDrive(2, dos::DriveMapping::host(tree.path("c")));
  }

  // Creates a DOS file with `content`; fails the test on any error.
  void makeFile(std::string_view name, std::string_view content) {
    auto h = dos.create(name);
    ASSERT_TRUE(h) << name << " error " << h.error;
    auto n = dos.write(h.value, bytes(content));
    ASSERT_EQ(n.value, content.size());
    ASSERT_EQ(dos.close(h.value), 0);
  }

  // Reads a DOS file whole; the DOS error as text when that fails.
  std::string readFile(std::string_view name) {
    auto h = dos.open(name, dos::kAccessRead);
    if (!h) return "error " + std::to_string(h.error);
    std::string out;
    uint8_t buf[512];
    while (true) {
      auto n = dos.read(h.value, buf);
      if (!n || n.value == 0) break;
      out.append(reinterpret_cast<char*>(buf), n.value);
    }
    dos.close(h.value);
    return out;
  }

  static std::span<const uint8_t> bytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
  }

  TempTree tree;
  dos::Dos dos;
};

}  // namespace lx::testing
