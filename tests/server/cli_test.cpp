// The lxserver command line against a fresh data directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "tests/server/server_fixture.h"

namespace lx::testing {
namespace {

// Runs lxserver commands and checks the exit code together with the captured output. Exit code 0
// is success, 1 a command that was understood but refused, 2 a command line that is itself wrong.
// The tests on ServerTest work beside its running server on data_, or on new directories under
// temp_. Account changes made by a command are then checked from the stations' side, through
// logins and requests to that server.
TEST(LxserverCli, EveryCommandExplainsItself) {
  for (const char* command : {"init", "run", "user", "send", "status"}) {
    std::string out;
    EXPECT_EQ(runLxserver({command, "--help"}, &out), 0) << command;
    EXPECT_NE(out.find(std::string("usage: lxserver ") + command), std::string::npos) << out;
  }
  std::string out;
  EXPECT_EQ(runLxserver({"frobnicate"}, &out), 2);
  EXPECT_EQ(runLxserver({"run", "--bogus"}, &out), 2);
  EXPECT_NE(out.find("unknown option --bogus"), std::string::npos);
  EXPECT_EQ(runLxserver({"run", "--address", "0.0.0.0"}, &out), 2);
  // 70000 is above 65535, the highest UDP port, so it is refused while the options are read, with
  // code 2 and not 1.
  EXPECT_EQ(runLxserver({"run", "--port", "70000"}, &out), 2);
  EXPECT_EQ(runLxserver({"run", "--receive-buffer", "12"}, &out), 2);
}

TEST_F(ServerTest, DemoPasswordsGoToAPrivateFileNotToTheOutput) {
  std::filesystem::path dir = temp_ / "office";
  std::string out;
  ASSERT_EQ(runLxserver({"init", dir.string(), "--demo", "--supervisor-password-file",
                         writeSecret("s2", "sup pass 2"), "--demo-password-file",
                         writeSecret("d2", "demo pass 2")},
                        &out),
            0)
      << out;
  std::filesystem::path file = dir / "demo-passwords.txt";
  EXPECT_NE(out.find("passwords are in " + file.string()), std::string::npos) << out;
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file type bits from st_mode; 0600 leaves reading and writing to the owner
  // alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::ifstream in(file);
  std::string name, secret;
  int users = 0;
  while (in >> name >> secret) {
    ++users;
    EXPECT_EQ(out.find(secret), std::string::npos) << name;
  }
  EXPECT_EQ(users, 3);
}

TEST_F(ServerTest, SecondServerOnTheSameDataRefusesToStart) {
  std::string out;
  // Port 0 lets the host pick a free port, so the refusal comes from the shared data directory and
  // not from a port already in use.
  EXPECT_EQ(runLxserver({"run", "--data", data_.string(), "--port", "0"}, &out), 1);
  EXPECT_NE(out.find("another lxserver is running"), std::string::npos) << out;
  EXPECT_EQ(runLxserver({"status", "--data", data_.string()}, &out), 0);
  EXPECT_NE(out.find("FS1 (fax API LUMAREX)"), std::string::npos) << out;
  EXPECT_NE(out.find("listening on 127.0.0.1:" + std::to_string(ipx::nodePort(server_.node))),
            std::string::npos)
      << out;
  stopServer();
  // Status exits with 0 for a stopped server as well; a caller has to read the text to tell the
  // two apart.
  EXPECT_EQ(runLxserver({"status", "--data", data_.string()}, &out), 0);
  EXPECT_NE(out.find("not running"), std::string::npos) << out;
}

TEST_F(ServerTest, InitRefusesUnsafeOrMissingPasswordsAndExistingServers) {
  std::string out;
  std::string readable = writeSecret("open", "pw");
  // 0644 lets the group and others read the file, which is enough for init to refuse it.
  chmod(readable.c_str(), 0644);
  std::string fresh = (temp_ / "fresh").string();
  EXPECT_EQ(runLxserver({"init", fresh, "--supervisor-password-file", readable}, &out), 1);
  EXPECT_NE(out.find("may be read by others"), std::string::npos) << out;
  EXPECT_EQ(runLxserver({"init", fresh}, &out), 1);  // no terminal to ask on
  EXPECT_NE(out.find("no password"), std::string::npos) << out;
  // Checked after both refusals: a failed init must not leave a directory behind.
  EXPECT_FALSE(std::filesystem::exists(fresh));
  EXPECT_EQ(runLxserver({"init", data_.string(), "--generate"}, &out), 1);
  EXPECT_NE(out.find("already holds a server"), std::string::npos);

  // Generated passwords are printed once and are never stored as they are.
  std::string other = (temp_ / "other").string();
  ASSERT_EQ(runLxserver({"init", other, "--generate", "--demo-user", ""}, &out), 0) << out;
  auto at = out.find("password of SUPERVISOR: ");
  ASSERT_NE(at, std::string::npos);
  // The mark searched for above is 24 characters long, so the 16 characters after it are the
  // generated password.
  std::string password = out.substr(at + 24, 16);
  std::ifstream db(other + "/lxserver.db", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(db)), {});
  EXPECT_EQ(bytes.find(password), std::string::npos);
  EXPECT_EQ(std::filesystem::status(other + "/lxserver.db").permissions() &
                std::filesystem::perms::others_read,
            std::filesystem::perms::none);
}

TEST_F(ServerTest, UserCommandsChangeWhoMayLogIn) {
  std::string d = data_.string();
  std::string out;
  ASSERT_EQ(runLxserver({"user", "add", "anna", "--data", d, "--rights", "6", "--password-file",
                         writeSecret("anna", "first")},
                        &out),
            0)
      << out;
  // User names ignore case: ANNA is the anna added above, so a second add is refused.
  EXPECT_EQ(runLxserver({"user", "add", "ANNA", "--data", d, "--generate"}, &out), 1);
  EXPECT_EQ(runLxserver({"user", "add", "bad name", "--data", d, "--generate"}, &out), 1);
  // This login is made with the first password and stays open through the password change below.
  Station anna = station("ANNA", "first");

  ASSERT_EQ(runLxserver({"user", "passwd", "anna", "--data", d, "--password-file",
                         writeSecret("anna2", "second")},
                        &out),
            0)
      << out;
  Station later = station();
  // The running server uses the new password at once, without a restart: the old one gets FFh, the
  // new one 0.
  EXPECT_EQ(later.shell->login(later.id, "ANNA", "first"), 0xFF);
  EXPECT_EQ(later.shell->login(later.id, "ANNA", "second"), 0);

  ASSERT_EQ(runLxserver({"user", "rights", "anna", "2", "--data", d}, &out), 0) << out;
  // The rights word is a bindery property of the user that only the supervisor reads.
  auto rights = withText(request({0x3D, 0x00, 0x01}), "ANNA");
  rights.push_back(1);
  rights = withText(rights, "LX_RIGHTS");
  // The reply buffer starts with a two-byte length, low byte first, which the caller sets to the
  // room behind it: 130 bytes.
  std::vector<uint8_t> value(2 + 130);
  value[0] = 130;
  Station sup = station("SUPERVISOR", kSupervisorPassword);
  ASSERT_EQ(sup.shell->bindery(rights, value), 0);
  // The value begins behind the two length bytes, high byte first: rights 2 arrive as 00h 02h.
  EXPECT_EQ(value[2], 0x00);
  EXPECT_EQ(value[3], 0x02);
  // F9h refuses the read for lack of rights, not for lack of a login: the session from before the
  // password change still counts here.
  EXPECT_EQ(anna.shell->bindery(rights, value), 0xF9);
  ASSERT_EQ(runLxserver({"user", "del", "anna", "--data", d}, &out), 0) << out;
  EXPECT_EQ(runLxserver({"user", "del", "supervisor", "--data", d}, &out), 1);
  // The first removal took the user away, so the second finds nobody and is refused.
  EXPECT_EQ(runLxserver({"user", "del", "anna", "--data", d}, &out), 1);
  Station gone = station();
  EXPECT_EQ(gone.shell->login(gone.id, "ANNA", "second"), 0xFF);
  // A login of the removed user ends with its next request.
  std::array<uint8_t, 7> time{};
  // Both open sessions, the one from before and the one from after the password change, get F1h
  // once the user is gone.
  EXPECT_EQ(later.shell->serverDateTime(time), 0xF1);
  EXPECT_EQ(anna.shell->serverDateTime(time), 0xF1);
}

TEST_F(ServerTest, KillingTheServerLosesNoCommittedChange) {
  std::string d = data_.string();
  std::string out;
  ASSERT_EQ(runLxserver({"user", "add", "bert", "--data", d, "--password-file",
                         writeSecret("bert", "pw bert")},
                        &out),
            0);
  stopServer(9);  // SIGKILL: no orderly shutdown
  // The new server process starts on the same data directory, so BERT can log in only if the add
  // had reached the disk.
  ASSERT_TRUE(startServer());
  Station bert = station("BERT", "pw bert");
  // Connection numbers start at 1 and the shell's table at 0, hence the minus one.
  EXPECT_EQ(bert.shell->state().connections[bert.id - 1]->loginName, "BERT");
  EXPECT_EQ(runLxserver({"status", "--data", d}, &out), 0);
  EXPECT_NE(out.find("BERT"), std::string::npos) << out;
}

}  // namespace
}  // namespace lx::testing
