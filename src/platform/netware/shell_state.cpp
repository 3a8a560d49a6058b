/*
 * Turns the shell state into lines of text and back, and keeps that text in a file. A line is a
 * keyword followed by blank-separated fields, so formatShellState and parseShellState must agree
 * on keywords, field order and the absence of blanks inside a field. Loading runs the file through
 * the parser, which leaves defaults in place of lines it rejects.
 */
#include "platform/netware/shell_state.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace lx::netware {

namespace {

std::string hex(std::span<const uint8_t> bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// Accepts just what hex writes: pairs of upper-case digits, so 1A gives 1 * 16 + 10 = 26. An odd
// length or another character rejects the whole string.
std::optional<std::vector<uint8_t>> unhex(const std::string& s) {
  if (s.size() % 2) return std::nullopt;
  std::vector<uint8_t> out;
  for (size_t i = 0; i < s.size(); i += 2) {
    int v = 0;
    for (size_t k = i; k < i + 2; ++k) {
      char c = s[k];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return std::nullopt;
      v = v * 16 + d;
    }
    out.push_back(static_cast<uint8_t>(v));
  }
  return out;
}

// A blank or control character would break the field layout of a connection line. The unsigned
// cast keeps bytes above 7Fh from counting as negative where char is signed.
bool validServerName(const std::string& name) {
  if (name.empty() || name.size() > kServerNameMax) return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) <= 0x20) return false;
  return true;
}

}  // namespace

std::string formatShellState(const ShellState& s) {
  std::ostringstream out;
  // The int{} conversions matter: a uint8_t would be streamed as a character, not as a number.
  out << "preferred " << int{s.preferred} << "\nprimary " << int{s.primary} << "\nbroadcast "
      << int{s.broadcastMode} << "\nport " << s.stationPort << "\n";
  for (size_t i = 0; i < s.capture.size(); ++i)
    out << "capture " << i << " " << hex(s.capture[i]) << "\n";
  for (size_t i = 0; i < s.connections.size(); ++i) {
    if (!s.connections[i]) continue;
    const ShellConnection& c = *s.connections[i];
    // An empty login is written as "-" so that the line keeps its six fields; the parser turns it
    // back.
    out << "connection " << i + 1 << " " << c.serverName << " " << hex(c.server.bytes()) << " "
        << c.number << " " << c.objectId << " " << (c.loginName.empty() ? "-" : c.loginName)
        << "\n";
  }
  return out.str();
}

ShellState parseShellState(const std::string& text) {
  ShellState s;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    unsigned value = 0;
    if (key == "preferred" && words >> value && value <= kShellConnections) {
      s.preferred = static_cast<uint8_t>(value);
    } else if (key == "primary" && words >> value && value <= kShellConnections) {
      s.primary = static_cast<uint8_t>(value);
    } else if (key == "broadcast" && words >> value && value <= 3) {
      s.broadcastMode = static_cast<uint8_t>(value);
    } else if (key == "port" && words >> value && value <= 0xFFFF) {
      s.stationPort = static_cast<uint16_t>(value);
    } else if (key == "capture") {
      std::string bytes;
      auto raw = words >> value >> bytes && value < 3 ? unhex(bytes) : std::nullopt;
      if (raw && raw->size() == kCaptureFlagsSize)
        std::copy(raw->begin(), raw->end(), s.capture[value].begin());
    } else if (key == "connection") {
      ShellConnection c;
      std::string address, login;
      unsigned number = 0;
      uint32_t object = 0;
      if (!(words >> value >> c.serverName >> address >> number >> object >> login)) continue;
      auto raw = unhex(address);
      // The number was read into a wider type so that a value above FFFFh is rejected here and not
      // cut to 16 bits.
      if (value < 1 || value > kShellConnections || !validServerName(c.serverName) || !raw ||
          raw->size() != ipx::kAddressSize || number > 0xFFFF)
        continue;
      c.server = ipx::Address::fromBytes(
          std::span<const uint8_t, ipx::kAddressSize>(raw->data(), raw->size()));
      c.number = static_cast<uint16_t>(number);
      c.objectId = object;
      c.loginName = login == "-" ? "" : login;
      s.connections[value - 1] = c;
    }
  }
  // Has to wait until the lines are all read, because the preferred and primary lines stand before
  // the connections they refer to.
  if (s.preferred && !s.connections[s.preferred - 1]) s.preferred = 0;
  if (s.primary && !s.connections[s.primary - 1]) s.primary = 0;
  return s;
}

ShellState loadShellState(const std::string& dir) {
  std::ifstream in(dir + "/STATE");
  if (!in) return ShellState{};
  std::ostringstream text;
  text << in.rdbuf();
  return parseShellState(text.str());
}

// Creates the last folder level if needed; an existing one is fine. The temporary file sits in the
// same folder so that rename can replace the old state in one step, and the inner block closes it
// first.
bool saveShellState(const std::string& dir, const ShellState& state) {
  ::mkdir(dir.c_str(), 0700);
  std::string path = dir + "/STATE";
  std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << formatShellState(state);
    if (!out.flush()) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace lx::netware
