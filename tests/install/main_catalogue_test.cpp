// The installer's message catalogue and version texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "install/install_state.h"
#include "install/server_choice.h"

namespace lx::install::test {
namespace {

// Only major version 4 drops the user count: 4.10 with 250 users gives "v4.10", while 5.00 with
// 100 users keeps it. The minor number is padded to two digits, so 4 and 1 give "v4.01".
TEST(InstallVersionText, NetWareFourHasNoUserCount) {
  struct Case {
    Byte major, minor;
    Word users;
    const char* text;
  };
  for (const Case& c :
       {Case{3, 11, 250, "v3.11 (250 User)"}, Case{3, 12, 5, "v3.12 (5 User)"},
        Case{4, 10, 250, "v4.10"}, Case{4, 1, 0, "v4.01"}, Case{5, 0, 100, "v5.00 (100 User)"}})
    EXPECT_EQ(VersionText(c.major, c.minor, c.users), c.text);
}

TEST(InstallCatalogue, InsertsParameterAndServerRootInTheChosenLanguage) {
  // State() is shared by the whole program. The copy is put back at the end so that later tests do
  // not inherit this server and language.
  InstallState saved = State();
  State().serverRoot = "FS1\\SYS:";
  State().language = Language::German;
  EXPECT_EQ(InstallText(3002, "FS1\\SYS:\\LUMAREX"),
            "Pfad kann nicht angelegt werden!\xFC~FS1\\SYS:\\LUMAREX~\xFC"
            "Soll die Installation fortgesetzt werden?");
  EXPECT_NE(InstallText(1000, "07").find("der Lumarex. (Code: 07)\xFC\xFC"), std::string::npos);
  State().language = Language::English;
  // English 1008 names the path, English 3002 does not insert it.
  EXPECT_EQ(InstallText(1008),
            "A directory for Lumarex already exists.\xFC(FS1\\SYS:LUMAREX)\xFC\xFC"
            "~Overwrite existing installation?~");
  // The parameter X must not show up in the result, since the English text has no place for it.
  EXPECT_EQ(InstallText(3002, "X"), "Error creating a path!\xFC~Continue installation procedure?");
  EXPECT_NE(InstallText(1004).find("a test file in ~FS1\\SYS:SYSTEM~\xFC"), std::string::npos);
  // The tables of the other parts are found too; a German-only text serves both.
  EXPECT_EQ(InstallText(5000), "Lumarex TLD Installation");
  EXPECT_NE(InstallText(1012, "Frontend Layer").find("Frontend Layer"), std::string::npos);
  State() = saved;
}

TEST(InstallCatalogue, EveryNumberIsUniqueAcrossTheParts) {
  std::vector<Word> numbers;
  for (auto table : {MainTexts(), CopyTexts(), LineTexts()})
    for (const InstallTextEntry& e : table) numbers.push_back(e.number);
  // Sorting puts equal numbers side by side, so adjacent_find() reaches the end only if no number
  // occurs twice, be it within one table or across two.
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
}

}  // namespace
}  // namespace lx::install::test
