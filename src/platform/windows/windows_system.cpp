/*
 * Holds the process-wide Windows settings, created on first use, and derives the directory,
 * program path and DOS services from them.
 */
#include "platform/windows/windows_system.h"

#include "platform/windows/ansi.h"

namespace lx::win {

WindowsSystem& windowsSystem() {
  static WindowsSystem system;
  return system;
}

dos::Dos& windowsDos() {
  WindowsSystem& s = windowsSystem();
  return s.dos ? *s.dos : dos::machineDos();
}

std::string WindowsDosDirectory() {
  std::string dir = windowsSystem().windowsDirectory;
  while (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  return dir;
}

std::string GetWindowsDirectory() {
  return cp437ToAnsi(WindowsDosDirectory());
}

std::string GetModuleFileName() {
  return cp437ToAnsi(windowsDos().programPath());
}

}  // namespace lx::win
