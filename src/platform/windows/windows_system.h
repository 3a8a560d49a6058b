// The Windows installation the stand-ins work in: its directory (a DOS path, C:\WINDOWS
// on the workstation) and the DOS services that reach it. KERNEL's file functions are
// the DOS stand-in's handle services; the profile functions and the Program Manager
// stand-in keep their files in this directory through them.
#pragma once

#include <string>

#include "platform/dos/dos.h"

namespace lx::win {

struct WindowsSystem {
  dos::Dos* dos = nullptr;                  // machineDos() unless a test sets its own
  std::string windowsDirectory = "C:\\WINDOWS";  // CP437, as DOS names it
};

// The one Windows of the process.
WindowsSystem& windowsSystem();

// GetWindowsDirectory: the directory (ANSI) without a trailing backslash.
std::string GetWindowsDirectory();
// The same as DOS names it (CP437), for the stand-ins' own files.
std::string WindowsDosDirectory();
// GetModuleFileName of the running program: its DOS path (ANSI).
std::string GetModuleFileName();
// The DOS services the stand-ins use.
dos::Dos& windowsDos();

}  // namespace lx::win
