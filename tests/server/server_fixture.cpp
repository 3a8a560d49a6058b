#include "tests/server/server_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace lx::testing {

namespace fs = std::filesystem;

namespace {

std::string lxserverPath() {
  return std::string(LX_BIN_DIR) + "/lxserver";
}

int spawn(const std::vector<std::string>& args, const std::string& outFile, pid_t& pid) {
  std::vector<std::string> all = {lxserverPath()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int runLxserver(const std::vector<std::string>& args, std::string* output) {
  std::string name = (fs::temp_directory_path() / "lxserver-outXXXXXX").string();
  int fd = mkstemp(name.data());
  close(fd);
  pid_t pid = -1;
  int status = -1;
  if (spawn(args, name, pid) == 0) waitpid(pid, &status, 0);
  if (output) *output = readAll(name);
  unlink(name.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> request(std::initializer_list<uint8_t> bytes) {
  std::vector<uint8_t> r(2 + bytes.size());
  std::copy(bytes.begin(), bytes.end(), r.begin() + 2);
  fixLength(r);
  return r;
}

std::vector<uint8_t> withText(std::vector<uint8_t> r, const std::string& text) {
  r.push_back(static_cast<uint8_t>(text.size()));
  r.insert(r.end(), text.begin(), text.end());
  fixLength(r);
  return r;
}

void fixLength(std::vector<uint8_t>& r) {
  r[0] = static_cast<uint8_t>(r.size() - 2);
  r[1] = static_cast<uint8_t>((r.size() - 2) >> 8);
}

void ServerTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "lxserver-testXXXXXX").string();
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
  pid_t pid = -1;
  if (spawn({"run", "--data", data_.string(), "--port", std::to_string(port)}, log_.string(),
            pid) != 0)
    return false;
  pid_ = pid;
  std::regex line("file server FS1 at ([0-9A-F]{8}):([0-9A-F]{12}):0451");
  for (int i = 0; i < 500; ++i) {
    std::smatch m;
    std::string text = readAll(log_);
    if (std::regex_search(text, m, line)) {
      std::string node = m[2];
      for (size_t k = 0; k < 6; ++k)
        server_.node[k] = static_cast<uint8_t>(std::stoi(node.substr(2 * k, 2), nullptr, 16));
      server_.socket = ipx::kFileServerSocket;
      return true;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void ServerTest::stopServer(int signal) {
  if (pid_ < 0) return;
  kill(pid_, signal);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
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
