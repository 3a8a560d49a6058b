/*
 * Gives each server test its own lxserver process and data directory, and builds the byte requests
 * that tests hand to a shell. SetUp makes a temporary directory, initialises server data in it and
 * starts the server; startServer then stores the address that later stations attach to. A test may
 * stop the server itself, because a second stop returns at once when nothing runs. Requests begin
 * with a length word that has to be renewed whenever the body grows.
 */
#include "tests/server/server_fixture.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace lx::testing {

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::vector<uint8_t> request(std::initializer_list<uint8_t> bytes) {
  std::vector<uint8_t> r(2 + bytes.size());
  std::copy(bytes.begin(), bytes.end(), r.begin() + 2);
  fixLength(r);
  return r;
}

// The count in front of the text is a single byte, so the text must stay within 255 bytes.
std::vector<uint8_t> withText(std::vector<uint8_t> r, const std::string& text) {
  r.push_back(static_cast<uint8_t>(text.size()));
  r.insert(r.end(), text.begin(), text.end());
  fixLength(r);
  return r;
}

// The word counts the bytes after itself, low byte first: a vector of 302 bytes has length 300 =
// 012Ch and gets 2Ch, 01h. The vector must already hold these two bytes.
void fixLength(std::vector<uint8_t>& r) {
  r[0] = static_cast<uint8_t>(r.size() - 2);
  r[1] = static_cast<uint8_t>((r.size() - 2) >> 8);
}

void ServerTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "lxserver-testXXXXXX").string();
  // mkdtemp replaces the X's in place, so afterwards the pattern holds the real directory name.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  temp_ = pattern;
  data_ = temp_ / "data";
  log_ = temp_ / "server.log";
  std::string out;
  int rc = runLxserver({"init", data_.string(), "--supervisor-password-file",
                        writeSecret("sup", kSupervisorPassword), "--demo-password-file",
                        writeSecret("demo", kDemoPassword)},
                       &out);
  ASSERT_EQ(rc, 0) << out;
  ASSERT_TRUE(startServer()) << readAll(log_);
}

void ServerTest::TearDown() {
  stopServer();
  std::error_code ec;
  fs::remove_all(temp_, ec);
}

std::string ServerTest::writeSecret(const std::string& name, const std::string& text) {
  fs::path p = temp_ / name;
  std::ofstream(p) << text << "\n";
  chmod(p.c_str(), 0600);
  return p.string();
}

bool ServerTest::startServer(uint16_t port) {
  if (!process_.start(data_, log_, port)) return false;
  // Read again at each start, since a server on a free port may get another one.
  server_ = process_.address(ipx::kFileServerSocket);
  return true;
}

void ServerTest::stopServer(int signal) {
  if (!process_.running()) return;
  int status = process_.stop(signal);
  // An orderly stop ends with exit code 0 (a sanitizer report would change it).
  if (signal == SIGTERM) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(log_);
  }
}

Station ServerTest::station(const std::string& user, const std::string& password,
                            const std::string& stateDir) {
  Station s;
  ipx::Endpoint e;
  EXPECT_EQ(e.open({"127.0.0.1", 0, {}}), "");
  s.driver = std::make_unique<ipx::Driver>(std::move(e));
  // The shell is built on the driver; Station declares the driver first, so the shell is destroyed
  // before it.
  s.shell = std::make_unique<netware::Shell>(*s.driver, stateDir);
  uint8_t completion = 0xEE;
  s.id = s.shell->attach("FS1", server_, completion);
  EXPECT_EQ(completion, 0);
  EXPECT_NE(s.id, 0);
  if (!user.empty()) {
    EXPECT_EQ(s.shell->login(s.id, user, password), 0);
  }
  return s;
}

}  // namespace lx::testing
