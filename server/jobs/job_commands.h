// What the lxserver commands of the job path do on a server's data directory, whether the
// server runs or not (the store allows a second writer): inject a received fax, and fill
// a new server with a demo office.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/netware/login_crypto.h"

namespace lx::jobs {

struct ReceiveRequest {
  std::filesystem::path pbm;   // a PBM picture, or ...
  std::filesystem::path text;  // ... a text file (CP437) to set as pages
  std::string csid;            // the remote station
  std::string number;          // the sender's number
  int line = 1;
  std::string extension;  // dialled extension of the own number ("" : by the rules)
  std::vector<std::filesystem::path> attachments;
};

// Delivers the fax into the receive journal; "" and its entry number, or an error.
std::string receiveFax(const std::filesystem::path& dataDir, const ReceiveRequest& request,
                       uint32_t& entry);

// The file in the data directory (mode 600) with the demo users' generated passwords,
// one "NAME PASSWORD" line each.
inline constexpr const char* kDemoPasswordsFile = "demo-passwords.txt";

// Fills the freshly made server in `dataDir` with users (their generated passwords go to
// kDemoPasswordsFile; `report` names the file, never a password), phone books, resources,
// rules, fast lines and faxes of every kind and status. "" or an error.
std::string fillDemo(const std::filesystem::path& dataDir, const netware::KdfCost& cost,
                     std::string& report);

}  // namespace lx::jobs
