// What the server core offers the services that plug into it (the shell service and
// the fax API): the store, the bindery, the logins and broadcast messages (connections),
// the dispatcher, the volume and periodic tasks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/ipx/address.h"
#include "server/core/bindery.h"
#include "server/core/dispatcher.h"
#include "server/core/timers.h"
#include "server/store/store.h"

namespace lx::server {

class Connections;

struct ServerContext {
  Store& store;
  Bindery& bindery;
  Connections& connections;
  Dispatcher& dispatcher;
  std::string serverName;                       // file server name (bindery type 4)
  std::string faxName;                          // name of the fax API object (bindery type 0511h)
  std::filesystem::path dataDir;                // the server's data directory
  std::filesystem::path sysVolume;              // host directory of volume SYS:
  ipx::Address address;                         // the server's network and node (socket 0)
  std::function<void(const std::string&)> log;  // one line to the server log
  Timers& timers;                               // periodic tasks on the server's thread
};

// Registers the fax API's sockets, tables and bindery object. Provided by the fax API
// module; the server calls it once at start, after the core services are in place.
void installFaxApi(ServerContext& context);

}  // namespace lx::server
