// The DDE conversation with the Program Manager stand-in and its group files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/windows/dde.h"
#include "platform/windows/global_memory.h"
#include "platform/windows/program_manager.h"
#include "platform/windows/progman_commands.h"
#include "tests/platform_windows/windows_fixture.h"

namespace lx::testing {
namespace {

using namespace std::chrono_literals;
using win::DdeConversation;

// Puts the text into a global block, one byte longer than the text. The block is the caller's
// until PostExecute accepts it; after a refusal the caller still has to free it.
win::HGLOBAL block(const std::string& s) {
  win::HGLOBAL h = win::GlobalAlloc(s.size() + 1);
  std::memcpy(win::GlobalLock(h).data(), s.data(), s.size());
  return h;
}

class ProgramManagerTest : public WindowsTest {
 protected:
  // Sends one execute string and waits for its acknowledgement.
  bool execute(DdeConversation& dde, const std::string& s) {
    EXPECT_TRUE(dde.PostExecute(block(s)));
    // The wait is needed before the next command, which is refused while an answer is outstanding.
    // That an answer came is checked here; whether it was yes or no is left to the test.
    EXPECT_TRUE(dde.WaitForAck(1s));
    return dde.LastAckPositive();
  }
};

TEST_F(ProgramManagerTest, NoConversationWithoutProgramManager) {
  DdeConversation dde;
  EXPECT_FALSE(dde.Initiate("PROGMAN", "PROGMAN"));
  win::HGLOBAL h = block("[CreateGroup(X)]");
  EXPECT_FALSE(dde.PostExecute(h));
  // The refused block is still valid and belongs to the test; GlobalFree returns 0 on success.
  EXPECT_EQ(win::GlobalFree(h), 0u);
}

TEST_F(ProgramManagerTest, RequestListsTheGroupsOnePerLine) {
  win::ProgramManager progman;
  DdeConversation dde;
  ASSERT_TRUE(dde.Initiate("progman", "Progman"));
  // No groups yet gives an empty text, which differs from the nullopt for an unknown item or a
  // format other than CF_TEXT.
  EXPECT_EQ(dde.Request("PROGMAN", win::CF_TEXT, 1s), "");
  EXPECT_TRUE(execute(dde, "[CreateGroup(Zubehör)][CreateGroup(Spiele)]"));
  EXPECT_EQ(dde.Request("PROGMAN", win::CF_TEXT, 1s), "Zubehör\r\nSpiele\r\n");
  EXPECT_EQ(dde.Request("Other", win::CF_TEXT, 1s), std::nullopt);
  EXPECT_EQ(dde.Request("PROGMAN", 2, 1s), std::nullopt);
}

TEST_F(ProgramManagerTest, TheSetupSequenceBuildsTheGroupOnceAndFreesEveryBlock) {
  // Each string is sent as one command and gets one answer, even where it holds two bracketed
  // commands.
  const std::vector<std::string> commands = {
      "[ShowGroup(Zelko Lumarex, 1)][DeleteItem(Zelko Lumarex)]",
      "[DeleteItem(Lumarex Hilfe)]",
      "[CreateGroup(Zelko Lumarex)][ShowGroup(Zelko Lumarex, 1)]",
      "[AddItem(C:\\WINDOWS\\LXWIN.EXE, Zelko Lumarex)]",
      "[AddItem(C:\\WINDOWS\\LXWIN.HLP, Lumarex Hilfe)]",
  };
  {
    win::ProgramManager progman;
    DdeConversation dde;
    ASSERT_TRUE(dde.Initiate("PROGMAN", "PROGMAN"));
    std::vector<bool> acks;
    // The second run finds the group and items of the first. Creating a group that exists still
    // succeeds, so the sequence can be repeated.
    for (int run = 0; run < 2; ++run)
      for (const std::string& c : commands) acks.push_back(execute(dde, c));
    // A first run has no group to show and no item to delete; the second has both.
    EXPECT_EQ(acks, (std::vector<bool>{false, false, true, true, true, true, true, true, true, true}));
    // Accepted blocks are freed on the way, those of the two refused commands too.
    EXPECT_EQ(win::GlobalBlocksInUse(), blocksBefore);
  }
  // The first manager ended with the scope above, so what is found here can only have come from
  // disk.
  win::ProgramManager reloaded;  // from the files in the Windows directory
  ASSERT_EQ(reloaded.groups().size(), 1u);
  const win::ProgmanGroup& g = reloaded.groups()[0];
  EXPECT_EQ(g.name, "Zelko Lumarex");
  // The file name is the group name in capitals without the blank, cut to eight characters:
  // ZELKOLUMAREX becomes ZELKOLUM.
  EXPECT_EQ(g.file, "C:\\WINDOWS\\ZELKOLUM.GRP");
  // Two runs leave two items, not four, because the second deleted them before adding them again.
  ASSERT_EQ(g.items.size(), 2u);
  EXPECT_EQ(g.items[0].name, "Zelko Lumarex");
  EXPECT_EQ(g.items[0].command, "C:\\WINDOWS\\LXWIN.EXE");
  EXPECT_EQ(g.items[1].name, "Lumarex Hilfe");
  EXPECT_EQ(g.items[1].command, "C:\\WINDOWS\\LXWIN.HLP");
  EXPECT_NE(tree.read("c/WINDOWS/PROGMAN.INI").find("Group1=C:\\WINDOWS\\ZELKOLUM.GRP"), std::string::npos);
}

TEST_F(ProgramManagerTest, ExecuteStopsAtTheFirstFailingCommand) {
  win::ProgramManager progman;
  // Commands ahead of the failing one are not undone: A exists afterwards, while B was never
  // reached.
  EXPECT_FALSE(progman.Execute("[CreateGroup(A)][ShowGroup(Missing, 1)][CreateGroup(B)]"));
  EXPECT_NE(progman.findGroup("a"), nullptr);
  EXPECT_EQ(progman.findGroup("B"), nullptr);
  EXPECT_FALSE(progman.Execute("[CreateGroup(C)"));  // not well formed: nothing runs
  EXPECT_EQ(progman.findGroup("C"), nullptr);
  EXPECT_FALSE(progman.Execute("[Unknown(x)]"));
  // Group A exists, so it is the show state 9 that is refused.
  EXPECT_FALSE(progman.Execute("[ShowGroup(A, 9)]"));
  EXPECT_TRUE(progman.Execute("[CreateGroup(Abc Def)][CreateGroup(ABCDEF!)]"));
  // Both names reduce to ABCDEF, and the second group gets a digit so that it does not overwrite
  // the first one's file.
  EXPECT_EQ(progman.findGroup("ABCDEF!")->file, "C:\\WINDOWS\\ABCDEF1.GRP");  // names kept apart
  EXPECT_TRUE(progman.Execute("[DeleteGroup(A)]"));
  // The group's file goes along with the group.
  EXPECT_FALSE(tree.exists("c/WINDOWS/A.GRP"));
}

TEST_F(ProgramManagerTest, AnotherCommandWaitsForTheAcknowledgement) {
  win::ProgramManager progman;
  DdeConversation dde;
  ASSERT_TRUE(dde.Initiate("PROGMAN", "PROGMAN"));
  ASSERT_TRUE(dde.PostExecute(block("[CreateGroup(A)]")));
  EXPECT_TRUE(dde.AwaitingAck());
  win::HGLOBAL second = block("[CreateGroup(B)]");
  // Only one command may be outstanding; the second block stays with the test, which frees it.
  EXPECT_FALSE(dde.PostExecute(second));
  EXPECT_EQ(win::GlobalFree(second), 0u);
  EXPECT_EQ(progman.findGroup("A"), nullptr);  // nothing happens before messages run
  // Waiting runs the messages, and it is there that the manager carries out the command.
  EXPECT_TRUE(dde.WaitForAck(1s));
  EXPECT_NE(progman.findGroup("A"), nullptr);
  EXPECT_EQ(win::GlobalBlocksInUse(), blocksBefore);
}

TEST(ProgmanCommands, ParsesQuotedArgumentsAndQuotesOddNames) {
  auto cmds = win::ParseProgmanCommands(" [AddItem( C:\\A.EXE , \"x, (y)]\" ,3)] [ExitProgman]");
  ASSERT_TRUE(cmds);
  ASSERT_EQ(cmds->size(), 2u);
  EXPECT_EQ((*cmds)[0].name, "AddItem");
  // Blanks around an argument are dropped, while a quoted one keeps its comma and brackets as
  // plain text.
  EXPECT_EQ((*cmds)[0].args, (std::vector<std::string>{"C:\\A.EXE", "x, (y)]", "3"}));
  EXPECT_TRUE((*cmds)[1].args.empty());
  // In turn: no outer brackets, an open parenthesis, no command name, an open quote, text after
  // the arguments and a nested parenthesis. One fault refuses the whole string.
  for (const char* bad : {"AddItem(x)", "[AddItem(x]", "[(x)]", "[A(\"x)]", "[A(x)y]", "[A(x(y))]"})
    EXPECT_FALSE(win::ParseProgmanCommands(bad)) << bad;
  EXPECT_EQ(win::ProgmanArgument("Zelko Lumarex"), "Zelko Lumarex");
  EXPECT_EQ(win::ProgmanArgument("X)][DeleteGroup(Main"), "\"X)][DeleteGroup(Main\"");
  // Quotes within a name are dropped; what remains here needs no quoting.
  EXPECT_EQ(win::ProgmanArgument("say \"hi\""), "say hi");
  // Put in without quoting, this name would end the first command and add a second,
  // [DeleteGroup(Main)]. Quoted, it stays one argument of one command.
  auto injected = win::ParseProgmanCommands("[CreateGroup(" + win::ProgmanArgument("X)][DeleteGroup(Main") + ")]");
  ASSERT_TRUE(injected);
  ASSERT_EQ(injected->size(), 1u);
  EXPECT_EQ((*injected)[0].args[0], "X)][DeleteGroup(Main");
}

}  // namespace
}  // namespace lx::testing
