// The installer's start: language, source root, country, the start show and the shell
// check, on the headless screen against a real lxserver.
#include <gtest/gtest.h>

#include "install/install_state.h"
#include "shared/allgtyps.h"
#include "tests/install/install_fixture.h"

namespace lx::install::test {
namespace {

TEST(InstallStart, WithoutLoginTheShellCheckEndsTheProgram) {
  MachineSetup setup;
  setup.loggedIn = false;
  InstallFixture fx(setup);
  fx.when("SPRACHE/LANGUAGE", KRet);
  fx.when("Shell geladen", KRet);
  EXPECT_EQ(fx.run(), 0);
  EXPECT_TRUE(fx.sawText("Auf diesem Rechner ist keine NetWare-")) << fx.lastScreen();
  EXPECT_TRUE(fx.scriptDone()) << fx.lastScreen();
  EXPECT_EQ(State().language, Language::German);
}

}  // namespace
}  // namespace lx::install::test
