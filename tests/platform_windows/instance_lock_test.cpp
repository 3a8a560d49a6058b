/*
 * Takes a named lock in a temporary directory, asks for it again while it is held and after its
 * release, and tells a held lock from a failed attempt by the error text.
 */
#include "platform/windows/instance_lock.h"

#include <gtest/gtest.h>

#include "tests/platform_dos/temp_tree.h"

namespace lx::testing {
namespace {

TEST(InstanceLock, OnlyOneInstanceHoldsTheLockUntilItEnds) {
  TempTree tree;
  std::string error = "unset";
  auto first = win::InstanceLock::acquire(tree.root(), "Install", &error);
  ASSERT_TRUE(first);
  EXPECT_FALSE(win::InstanceLock::acquire(tree.root(), "Install", &error));
  EXPECT_EQ(error, "");  // held, not failed
  EXPECT_TRUE(win::InstanceLock::acquire(tree.root(), "Other", &error));
  // Destroying the holder is what frees the name.
  first.reset();
  EXPECT_TRUE(win::InstanceLock::acquire(tree.root(), "Install", &error));
  EXPECT_FALSE(win::InstanceLock::acquire(tree.path("missing"), "Install", &error));
  EXPECT_NE(error.find("missing"), std::string::npos);
}

}  // namespace
}  // namespace lx::testing
