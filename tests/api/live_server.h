// A real lxserver for the integration tests: a fresh data directory, a user DEMO with
// the distribution and console rights, the server process on a free loopback port, and
// a logged-in client (IPX driver and shell) installed for the catalogue. LxserverProcess
// and runLxserver are the process handling underneath, shared with the server's tests.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ipx/address.h"
#include "platform/ipx/driver.h"
#include "platform/netware/shell.h"

namespace lx::api::test {

// Runs a command of the build's lxserver to its end; its exit code (-1 when it did not
// exit), its output (stdout and stderr) in `output` when given.
int runLxserver(const std::vector<std::string>& args, std::string* output = nullptr);

// `lxserver run` of the build on a data directory, on 127.0.0.1, its output in a log
// file. The process ends with the test process at the latest.
class LxserverProcess {
 public:
  LxserverProcess() = default;
  ~LxserverProcess() { stop(); }
  LxserverProcess(const LxserverProcess&) = delete;
  LxserverProcess& operator=(const LxserverProcess&) = delete;

  // Starts it on `port` (0: the server takes a free one) with the log written afresh and
  // waits until it serves. False (the process ended or did not serve within 10 s).
  bool start(const std::filesystem::path& data, const std::filesystem::path& log,
             uint16_t port = 0);
  // Sends `signal` and waits; the wait status, -1 when it was not running.
  int stop(int signal = SIGTERM);
  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  uint16_t port() const { return port_; }
  ipx::Address address(uint16_t socket) const;

 private:
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

class LiveServer {
 public:
  // init, rights, start; throws on failure.
  explicit LiveServer(std::string faxName = kFaxName);
  ~LiveServer();
  std::filesystem::path dataDir() const { return dir_ / "srv"; }
  std::filesystem::path sysVolume() const { return dir_ / "srv" / "SYS"; }
  std::filesystem::path storeFile() const { return dir_ / "srv" / "lxserver.db"; }
  uint16_t port() const { return process_.port(); }
  pid_t pid() const { return process_.pid(); }
  ipx::Address address(uint16_t socket) const { return process_.address(socket); }
  static constexpr const char* kUser = "DEMO";
  static constexpr const char* kFaxName = "LUMAREX";
  const std::string& faxName() const { return faxName_; }

 private:
  void start();
  void stop();

  std::filesystem::path dir_;
  std::string faxName_;
  LxserverProcess process_;
};

// A client station: its own IPX endpoint, shell and login, installed for the catalogue.
// `clock` drives the driver (the host clock unless a test passes another).
class Station {
 public:
  Station(const ipx::Address& fileServer, ipx::DriverClock clock = ipx::hostDriverClock());
  ~Station();
  bool login(const std::string& user, const std::string& password);
  ipx::Driver& driver() { return *driver_; }

 private:
  std::optional<ipx::Driver> driver_;
  std::optional<netware::Shell> shell_;
  ipx::Address fileServer_;
};

inline constexpr const char* kPassword = "geheim-123";

}  // namespace lx::api::test
