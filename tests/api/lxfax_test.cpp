// lxfax against a real lxserver: a workstation directory with NET.CFG and password
// file, and the command's output lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "live_server.h"
#include "server/faxapi/journal_store.h"
#include "server/store/store.h"
#include "tests/support/shell_command.h"

namespace lx::api {
namespace {

using test::LiveServer;

// Runs the lxfax program as a child process against one live server and compares its printed text
// and exit code. The server and the workstation directory are static and set up once, so all tests
// of the suite work on the same data: what one test adds to the phone book or the journal is still
// there for the next. The journal test also writes rows straight into the server's store file and
// then reads them back through the command.
class LxFax : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new LiveServer();
    // A sibling of the server's data directory, so the client's files stay apart from the
    // server's.
    workstation_ = server_->dataDir().parent_path() / "ws";
    std::filesystem::create_directories(workstation_);
    std::ofstream(workstation_ / "NET.CFG")
        << "SERVER = FS1 127.0.0.1:" << server_->port() << "\nLOGIN NAME = DEMO\n";
    // The temporary stream is closed at the end of this statement, so the password is on disk
    // before chmod limits the file to its owner.
    std::ofstream(workstation_ / "PASSWORD") << test::kPassword << "\n";
    ::chmod((workstation_ / "PASSWORD").c_str(), 0600);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // Runs lxfax with `args`; its standard output and exit code.
  static std::pair<std::string, int> lxfax(const std::string& args) {
    // The paths are quoted, but args is pasted in as it stands: the shell splits it, and a name
    // with a space needs its own quotes, as in 'Müller GmbH'. Standard error is merged into the
    // output, so tests can look for error texts there too.
    std::string command = "LX_WORKSTATION='" + workstation_.string() + "' '" + LX_BIN_DIR +
                          "/lxfax' " + args + " 2>&1";
    auto result = lx::test::runCommand(command);
    return {result.output, result.exitCode};
  }

  static LiveServer* server_;
  static std::filesystem::path workstation_;
};
LiveServer* LxFax::server_ = nullptr;
std::filesystem::path LxFax::workstation_;

TEST_F(LxFax, WhoamiAndRights) {
  auto [who, code] = lxfax("whoami");
  EXPECT_EQ(code, 0) << who;
  EXPECT_EQ(who.substr(0, 5), "DEMO ");
  // "DEMO " is 5 characters, then come 8 more and the line end: 14 in all.
  EXPECT_EQ(who.size(), 5u + 8u + 1u);
  EXPECT_EQ(lxfax("rights"), std::make_pair(std::string("6 Verteilen Konsole\n"), 0));
}

TEST_F(LxFax, PhoneBookAddListShowDelete) {
  EXPECT_EQ(lxfax("phonebook add 'Müller GmbH' '030 12345'").second, 0);
  EXPECT_EQ(lxfax("phonebook add Adler 0815").second, 0);
  auto [list, code] = lxfax("phonebook list");
  EXPECT_EQ(code, 0);
  // Adler was added second but stands at position 0, so the list is not in order of adding.
  // Position 1 is what "show 1" below refers to.
  EXPECT_EQ(list,
            "   0  Adler                          0815                \n"
            "   1  Müller GmbH                    030 12345           \n");
  EXPECT_EQ(lxfax("phonebook show 1").first, "Name:   Müller GmbH\nNummer: 030 12345\n");
  EXPECT_EQ(lxfax("phonebook delete Adler").second, 0);
  // The first delete removed the entry, so the same command now finds nothing and exits with 1.
  EXPECT_EQ(lxfax("phonebook delete Adler").second, 1);
  EXPECT_EQ(lxfax("phonebook show 7").second, 1);
  EXPECT_EQ(lxfax("phonebook list").first.find("Adler"), std::string::npos);
}

TEST_F(LxFax, JournalLinesAsTheWindowsShowThem) {
  {
    // The inner block lets go of the test's own store before lxfax asks the server for the rows.
    auto store = server::Store::open(server_->storeFile(), false);
    faxapi::JournalStore journals(*store);
    faxapi::JournalRow row;
    row.kind = kReceiveJournal;
    row.owner = 2;  // DEMO
    row.created = 0;
    row.entry.setCsid("+49 30 555");
    row.entry.setReference("Angebot");
    row.entry.setPages(1);
    row.entry.setLine(3);
    journals.add(row);
    // The same row is added again with only the page count changed, giving entries 1 and 2.
    row.entry.setPages(12);
    journals.add(row);
  }
  auto [out, code] = lxfax("journal received");
  EXPECT_EQ(code, 0) << out;
  // "✓ " (0xFB), the CSID padded to 21, the time, the reference, pages and line.
  EXPECT_NE(out.find("    1  √ +49 30 555"), std::string::npos) << out;
  EXPECT_NE(out.find(" Angebot  1 Seite  LINE03\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Angebot 12 Seiten LINE03\n"), std::string::npos) << out;
  EXPECT_EQ(lxfax("journal received --max 1").first.find("    2  "), std::string::npos);
  auto [entry, entryCode] = lxfax("entry show received 2");
  EXPECT_EQ(entryCode, 0) << entry;
  EXPECT_NE(entry.find("CSID:         +49 30 555\n"), std::string::npos);
  EXPECT_NE(entry.find("Seiten:       12\n"), std::string::npos);
  EXPECT_NE(entry.find("Besitzer:     DEMO\n"), std::string::npos);
  // Entry 2 exists among the received ones only.
  EXPECT_EQ(lxfax("entry show sent 2").second, 1);
}

TEST_F(LxFax, BadCommandsSayWhatIsWrong) {
  EXPECT_EQ(lxfax("").second, 1);
  EXPECT_EQ(lxfax("journal yesterday").second, 1);
  // A server that cannot be found exits with 2, a wrong command with 1.
  auto [out, code] = lxfax("--server NOSUCH whoami");
  EXPECT_EQ(code, 2);
  EXPECT_NE(out.find("NOSUCH not found"), std::string::npos);
}

}  // namespace
}  // namespace lx::api
