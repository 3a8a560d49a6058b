// The workstation's network side for the DOS programs: the process's IPX driver on the
// machine clock (its UDP socket watched by the machine's host wait, so that packets
// complete their control blocks while the program waits for anything), and the shell,
// attached to the servers of the workstation's NET.CFG and logged in with the password
// file, with its volume resolver registered with the DOS services.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/dos/workstation.h"
#include "platform/ipx/driver.h"
#include "platform/netware/shell.h"

namespace lx::netware {

// "127.0.0.1:4451", "127.0.0.1" or "" (the default server port on this host) as the
// server's shell address; nothing when the text is no IPv4 address and port.
std::optional<ipx::Address> parseServerAddress(std::string_view text);

// The password file of the workstation: PASSWORD in its directory, one line. Nothing
// when it is missing; `error` is set when it exists but group or others may read it.
std::optional<std::string> workstationPassword(const dos::Workstation& ws, std::string& error);

// An IPX driver whose interval marker is the machine's BIOS tick count and whose
// relinquish control waits on the machine's host wait.
std::unique_ptr<ipx::Driver> machineIpxDriver(ipx::Endpoint endpoint);

// Lets "FS1\SYS:..." and "SYS:..." paths of `dos` resolve to the servers' volumes, and
// makes the server of its current drive the default connection of the shell. `dos` and
// `shell` must outlive each other's use.
void registerShellVolumes(Shell& shell, dos::Dos& dos);

class Station {
 public:
  // Opens the driver (on the station port the shell state remembers, else a new one),
  // loads the shell state, attaches to the configured servers that are not attached
  // yet, checks every login and logs in where the password file allows. Problems that
  // leave the station usable (a server that does not answer, a missing password) are
  // collected in warnings().
  static std::unique_ptr<Station> open(const dos::Workstation& ws, std::string& error);
  // The end of the program's job: the preferred connection is reset.
  ~Station();

  ipx::Driver& ipx() { return *driver_; }
  Shell& shell() { return *shell_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  // registerShellVolumes for this station's shell.
  void registerVolumes(dos::Dos& dos) { registerShellVolumes(*shell_, dos); }

 private:
  Station() = default;
  void attachAll(const dos::Workstation& ws);

  std::unique_ptr<ipx::Driver> driver_;
  std::unique_ptr<Shell> shell_;
  std::vector<std::string> warnings_;
  int hostWatch_ = 0;
};

// The process's station, opened on first use from the default workstation directory,
// with its volumes registered with the machine's DOS services; nullptr (with the reason
// in `error` when given) when it cannot be opened.
Station* processStation(std::string* error = nullptr);

}  // namespace lx::netware
