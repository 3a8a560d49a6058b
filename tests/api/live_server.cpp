#include "live_server.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "frontend/api/connection.h"
#include "frontend/api/server_lookup.h"

namespace lx::api::test {
namespace {

namespace fs = std::filesystem;

pid_t spawn(const std::vector<std::string>& args, const fs::path& log) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // no server outlives a test that dies
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    FILE* out = std::fopen(log.c_str(), "a");
    if (out) {
      ::dup2(fileno(out), 1);
      ::dup2(fileno(out), 2);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

LiveServer::LiveServer(std::string faxName) : faxName_(std::move(faxName)) {
  std::string pattern = (fs::temp_directory_path() / "lx-live-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  dir_ = pattern;
  try {
    start();
  } catch (...) {
    stop();  // a server that did not start leaves nothing behind
    throw;
  }
}

void LiveServer::start() {
  fs::path pw = dir_ / "password";
  std::ofstream(pw) << kPassword << "\n";
  ::chmod(pw.c_str(), 0600);
  std::string srv = (dir_ / "srv").string();
  if (runTool({"init", srv, "--fax-name", faxName_, "--demo-user", kUser,
               "--supervisor-password-file", pw.string(), "--demo-password-file", pw.string()}) !=
          0 ||
      runTool({"user", "rights", kUser, "6", "--data", srv}) != 0)
    throw std::runtime_error("lxserver init failed: " + readFile(dir_ / "log"));
  // Port 0: the server takes a free port itself and names it in its log, so parallel
  // tests cannot race for one.
  pid_ = spawn({std::string(LX_BIN_DIR) + "/lxserver", "run", "--data", srv, "--address",
                "127.0.0.1", "--port", "0"},
               dir_ / "log");
  waitUntilServing();
}

LiveServer::~LiveServer() {
  if (std::getenv("LX_SHOW_SERVER_LOG")) std::fputs(readFile(dir_ / "log").c_str(), stderr);
  stop();
}

void LiveServer::stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

int LiveServer::runTool(const std::vector<std::string>& args) {
  std::vector<std::string> argv{std::string(LX_BIN_DIR) + "/lxserver"};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_t pid = spawn(argv, dir_ / "log");
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void LiveServer::waitUntilServing() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const std::regex serving("file server [^ ]+ at [0-9A-F]{8}:[0-9A-F]{8}([0-9A-F]{4}):0451");
  while (std::chrono::steady_clock::now() < deadline) {
    std::string log = readFile(dir_ / "log");
    std::smatch m;
    if (log.find("fax API on socket") != std::string::npos && std::regex_search(log, m, serving)) {
      port_ = static_cast<uint16_t>(std::stoul(m[1].str(), nullptr, 16));
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw std::runtime_error("lxserver did not start: " + readFile(dir_ / "log"));
}

ipx::Address LiveServer::address(uint16_t socket) const {
  return ipx::Address{{}, ipx::nodeFor(0x7F000001, port_), socket};
}

Station::Station(const ipx::Address& fileServer, ipx::DriverClock clock) : fileServer_(fileServer) {
  ipx::Endpoint endpoint;
  std::string error = endpoint.open(ipx::EndpointConfig{});
  if (!error.empty()) throw std::runtime_error(error);
  driver_.emplace(std::move(endpoint), std::move(clock));
  shell_.emplace(*driver_, "");
  installIpxDriver(&*driver_);
  installNetWareShell(&*shell_);
}

Station::~Station() {
  installNetWareShell(nullptr);
  installIpxDriver(nullptr);
  connection().ipx = nullptr;
}

bool Station::login(const std::string& user, const std::string& password) {
  uint8_t completion = 0;
  uint8_t id = shell_->attach("FS1", fileServer_, completion);
  if (id == 0) return false;
  return shell_->login(id, user, password) == 0;
}

}  // namespace lx::api::test
