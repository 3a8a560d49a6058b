// A real lxserver for the integration tests: a fresh data directory, a user DEMO with
// the distribution and console rights, the server process on a free loopback port, and
// a logged-in client (IPX driver and shell) installed for the catalogue.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/ipx/address.h"
#include "platform/ipx/driver.h"
#include "platform/netware/shell.h"

namespace lx::api::test {

class LiveServer {
 public:
  // init, rights, start; throws on failure.
  explicit LiveServer(std::string faxName = kFaxName);
  ~LiveServer();
  std::filesystem::path dataDir() const { return dir_ / "srv"; }
  std::filesystem::path sysVolume() const { return dir_ / "srv" / "SYS"; }
  std::filesystem::path storeFile() const { return dir_ / "srv" / "lxserver.db"; }
  uint16_t port() const { return port_; }
  ipx::Address address(uint16_t socket) const;
  static constexpr const char* kUser = "DEMO";
  static constexpr const char* kFaxName = "LUMAREX";
  const std::string& faxName() const { return faxName_; }

 private:
  void start();
  void stop();
  int runTool(const std::vector<std::string>& args);
  void waitUntilServing();

  std::filesystem::path dir_;
  std::string faxName_;
  uint16_t port_ = 0;
  pid_t pid_ = -1;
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
