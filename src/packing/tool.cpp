#include "packing/tool.h"

#include <cstdio>

#include "platform/dos/dos.h"
#include "platform/dos/workstation.h"
#include "shared/cp437.h"
#include "shared/streams.h"

namespace lx::tool {

bool start(std::string_view name) {
  std::string error;
  const auto ws = dos::Workstation::open(dos::Workstation::defaultDirectory(), &error);
  if (!ws) {
    write(kStdErr, std::string(name) + ": no workstation environment: " + error + "\r\n");
    return false;
  }
  ws->loadInto(dos::machineDos(), name);
  return true;
}

std::vector<std::string> parameters(int argc, char** argv) {
  std::vector<std::string> p;
  for (int i = 1; i < argc; ++i) p.push_back(utf8ToCp437(argv[i]));
  return p;
}

std::string commandTail(const std::vector<std::string>& params) {
  std::string tail;
  for (const std::string& p : params) tail += " " + p;
  return tail;
}

bool isConsole(uint16_t handle) {
  const auto info = dos::machineDos().deviceInfo(handle);
  return info.ok() && (info.value & dos::kDevIsDevice) &&
         (info.value & (dos::kDevConsoleIn | dos::kDevConsoleOut));
}

// The console's form of CP437 text: control bytes (CR, LF ...) stay controls.
std::string forConsole(std::string_view cp437) {
  std::string out;
  for (char c : cp437) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || b == 0x7F) {
      out += c;
    } else {
      appendUtf8(out, b);
    }
  }
  return out;
}

void write(uint16_t handle, std::string_view cp437) {
  const std::string text = isConsole(handle) ? forConsole(cp437) : std::string(cp437);
  for (size_t done = 0; done < text.size();) {
    const auto n = static_cast<uint16_t>(std::min<size_t>(text.size() - done, 0xFFFF));
    uint16_t written = 0;
    if (DateiBeschreiben(handle, text.data() + done, n, written) != 0 || written == 0) return;
    done += written;
  }
}

}  // namespace lx::tool
