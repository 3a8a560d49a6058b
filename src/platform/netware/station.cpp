/*
 * Brings up the workstation's network side for the process. Station::open binds a UDP endpoint,
 * wraps it in an IPX driver pumped by the host loop, creates the Shell on it and then attaches and
 * logs in to the configured servers. Problems with single servers become warnings, while failing
 * to bind an endpoint makes the open fail. registerShellVolumes then lets the DOS layer resolve
 * network volumes through the shell.
 */
#include "platform/netware/station.h"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "platform/pc/bios_data.h"
#include "platform/pc/machine.h"

namespace lx::netware {

std::optional<ipx::Address> parseServerAddress(std::string_view text) {
  std::string host(text.empty() ? "127.0.0.1" : text);
  unsigned port = kDefaultServerPort;
  if (size_t colon = host.find(':'); colon != std::string::npos) {
    std::string digits = host.substr(colon + 1);
    host.resize(colon);
    // At most five digits keeps stoul from overflowing; 99999 gets past this test and fails the
    // range check below.
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    port = static_cast<unsigned>(std::stoul(digits));
    if (port == 0 || port > 0xFFFF) return std::nullopt;
  }
  in_addr a{};
  if (inet_pton(AF_INET, host.c_str(), &a) != 1) return std::nullopt;
  ipx::Address server;
  server.node = ipx::nodeFor(ntohl(a.s_addr), static_cast<uint16_t>(port));
  server.socket = ipx::kFileServerSocket;
  return server;
}

// A missing file gives nothing and leaves error alone; error is set when group or others have any
// permission, so mode 0640 is refused and 0600 accepted. An empty first line is an empty password,
// not a missing one.
std::optional<std::string> workstationPassword(const dos::Workstation& ws, std::string& error) {
  std::string path = ws.directory() + "/PASSWORD";
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  if (st.st_mode & (S_IRWXG | S_IRWXO)) {
    error = path + " may be read by others; it is not used (chmod 600 it)";
    return std::nullopt;
  }
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::unique_ptr<ipx::Driver> machineIpxDriver(ipx::Endpoint endpoint) {
  ipx::DriverClock clock;
  // The low 16 bits of the BIOS tick count; they wrap, so intervals have to be taken as 16-bit
  // differences.
  clock.ticks = [] { return static_cast<uint16_t>(pc::machine().bios.u32(pc::bda::kTickCount)); };
  // Waits on the whole host loop, not on the given descriptor: Station::open registers the
  // driver's descriptor there, and its callback pumps the packets in.
  clock.waitReadable = [](int, int maxMs) {
    pc::Machine& m = pc::machine();
    m.host.wait(m.clock().now() + pc::Micros(1000 * maxMs));
  };
  return std::make_unique<ipx::Driver>(std::move(endpoint), std::move(clock));
}

std::unique_ptr<Station> Station::open(const dos::Workstation& ws, std::string& error) {
  std::unique_ptr<Station> s(new Station());
  ShellState saved = loadShellState(ws.shellStateDirectory());
  // Servers on this host are reached from the loopback address, others from any.
  bool local = true;
  // One usable address outside 127.x.x.x is enough to bind to all interfaces. With no servers
  // configured the loopback stays, which suits the default address attachAll tries.
  for (const auto& server : ws.config().servers) {
    auto a = parseServerAddress(server.address);
    if (a && (ipx::nodeIpv4(a->node) >> 24) != 127) local = false;
  }
  ipx::Endpoint endpoint;
  std::string bindAddress = local ? "127.0.0.1" : "0.0.0.0";
  // The saved port is tried first because the node is built from it, and keeping the node keeps
  // the logins. If it is taken, port 0 lets the system choose.
  if (saved.stationPort == 0 || !endpoint.open({bindAddress, saved.stationPort, {}}).empty()) {
    error = endpoint.open({bindAddress, 0, {}});
    if (!error.empty()) return nullptr;
  }
  s->driver_ = machineIpxDriver(std::move(endpoint));
  if (auto ticks = ws.config().transportTicks) s->driver_->setTransportTicks(*ticks);
  ipx::Driver* driver = s->driver_.get();
  // Registered before attachAll, which already waits for replies. The callback holds a bare driver
  // pointer, so the destructor must remove the watch before the driver goes.
  s->hostWatch_ = pc::machine().host.addFd(driver->fd(), [driver] { driver->pump(); });
  s->shell_ = std::make_unique<Shell>(*s->driver_, ws.shellStateDirectory());
  // Records the port really bound, which differs from the saved one after the fallback above.
  s->shell_->setStationPort(ipx::nodePort(s->driver_->endpoint().node()));
  s->attachAll(ws);
  return s;
}

Station::~Station() {
  if (shell_) shell_->endOfJob();  // the program ends: its preferred connection goes
  if (hostWatch_) pc::machine().host.removeFd(hostWatch_);
}

void Station::attachAll(const dos::Workstation& ws) {
  dos::WorkstationConfig config = ws.config();
  std::string passwordError;
  auto password = workstationPassword(ws, passwordError);
  if (!passwordError.empty()) warnings_.push_back(passwordError);
  if (config.servers.empty()) {
    // Nothing configured: a server on this host at the default port, whatever its name.
    auto address = parseServerAddress("");
    uint8_t completion = 0;
    if (shell_->attach("", *address, completion) == 0)
      warnings_.push_back(
          "no file server answers at 127.0.0.1:" + std::to_string(kDefaultServerPort) +
          ": start one with \"lxserver init DIR\" and \"lxserver run --data DIR\", "
          "or name one in " +
          ws.netCfgPath());
  }
  for (const auto& server : config.servers) {
    auto address = parseServerAddress(server.address);
    if (!address) {
      warnings_.push_back("server " + server.name + ": no address " + server.address);
      continue;
    }
    uint8_t completion = 0;
    // A connection restored from the saved state is reused without a new attach; verifyLogin then
    // finds out whether its login still holds.
    uint8_t id = shell_->connectionOf(server.name);
    if (id == 0) id = shell_->attach(server.name, *address, completion);
    if (id == 0) {
      warnings_.push_back("server " + server.name + " does not answer at " +
                          ipx::toString(*address));
      continue;
    }
    if (shell_->verifyLogin(id) || config.loginName.empty()) continue;
    if (!password) {
      warnings_.push_back("not logged in to " + server.name + ": no password file");
      continue;
    }
    if (shell_->login(id, config.loginName, *password) != 0)
      warnings_.push_back("login of " + config.loginName + " to " + server.name + " failed");
  }
  // Service 04h and not 00h, because endOfJob clears the preferred connection while the primary
  // one stays in the saved state.
  if (!config.preferredServer.empty())
    if (uint8_t id = shell_->connectionOf(config.preferredServer))
      shell_->connectionService(0x04, id);  // the preferred server becomes the primary one
}

void registerShellVolumes(Shell& shell, dos::Dos& dos) {
  shell.setCurrentDriveServer([&dos] {
    auto mapping = dos.driveMapping(dos.currentDrive());
    return mapping && mapping->network() ? mapping->server : std::string();
  });
  // Shared, so that copies of the resolver use one cache. Failed lookups are not stored and are
  // asked again next time. The shell is held by pointer and must outlive the resolver's use.
  auto cache = std::make_shared<std::map<std::string, std::string>>();
  dos.setVolumeResolver([shell = &shell, cache](std::string_view server,
                                       std::string_view volume) -> dos::DosResult<std::string> {
    std::string key = std::string(server) + "\\" + std::string(volume);
    if (auto hit = cache->find(key); hit != cache->end()) return hit->second;
    auto dir = shell->volumeDirectory(server, volume);
    struct stat st {};
    if (!dir || ::stat(dir->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return dos::DosResult<std::string>::fail(dos::kErrPathNotFound);
    (*cache)[key] = *dir;
    return *dir;
  });
}

Station* processStation(std::string* error) {
  static std::unique_ptr<Station> station;
  static std::string failure;
  // One attempt per process: a station or a failure text, once set, is kept for later calls. That
  // is why an empty failure is replaced below; otherwise the next call would try again.
  if (!station && failure.empty()) {
    auto ws = dos::Workstation::open(dos::Workstation::defaultDirectory(), &failure);
    if (ws) station = Station::open(*ws, failure);
    if (station) station->registerVolumes(dos::machineDos());
    if (!station && failure.empty()) failure = "the network station cannot be opened";
  }
  if (!station && error) *error = failure;
  return station.get();
}

}  // namespace lx::netware
