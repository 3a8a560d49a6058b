/*
 * Opens the overlay file, moves its buffer to the memory the settings ask for, and keeps overlay
 * reads going when the file handle fails. StartOverlayFile must come first; PlaceOverlay follows
 * once the settings are known and wraps the manager's read function with the recovery. From then
 * on a failed read is repaired or put to the user, and LoadCommandOverlay ends the program only
 * when that has given up.
 */
#include "frontend/core/overlay.h"

#include <span>
#include <string>

#include "frontend/core/exit_handling.h"
#include "frontend/core/session.h"
#include "platform/dos/dos.h"
#include "platform/memory/ems.h"
#include "platform/memory/xms.h"

namespace lx::core {

namespace {

constexpr uint8_t kEmsNamedHandles = 0x40;  // handle names from EMS 4.0 on

bool Reopenable(uint16_t error) {
  return error == 5 || error == 6 || error == 162;
}

void InstallReadRecovery() {
  memory::OverlayManager& manager = memory::machineOverlays();
  // Fetched before the replacement and captured by value, or the wrapper would call itself.
  // Calling this again would wrap the wrapper.
  memory::OverlayManager::ReadFunction previous = manager.readFunction();
  manager.setReadFunction(
      [previous](uint16_t n) { return RecoverOverlayRead(previous, n, AskOverlayRetry); });
}

}  // namespace

// The requirement is 487,680 bytes. Settings 2 and 3 accept exactly that much, setting 0 wants
// more. With setting 0, 600,000 bytes of EMS against 500,000 of XMS choose EMS, but 600,000 of
// each choose XMS, as EMS must be the larger.
int OverlayMedium(uint8_t memoryUse, uint32_t emsFree, uint32_t xmsFree) {
  switch (memoryUse) {
    case 1:
      return kOverlayConventional;
    case 2:
      return emsFree >= kOverlayRequirement ? kOverlayEms : kOverlayConventional;
    case 3:
      return xmsFree >= kOverlayRequirement ? kOverlayXms : kOverlayConventional;
    case 0:
      if (emsFree > kOverlayRequirement && emsFree > xmsFree) return kOverlayEms;
      if (xmsFree > kOverlayRequirement) return kOverlayXms;
      return kOverlayConventional;
    default:
      return kOverlayConventional;
  }
}

bool StartOverlayFile(std::string_view programPath) {
  memory::OverlayManager& manager = memory::machineOverlays();
  std::string path(programPath.substr(0, kOverlayNameMax));
  if (manager.start(path, kOverlayImage) != memory::kOvrOk &&
      manager.start(path.substr(0, path.find('.')) + ".OVR", kOverlayImage) != memory::kOvrOk)
    return false;
  manager.setBufferSize(manager.bufferSize() + kOverlayBufferExtra);
  return true;
}

bool ReopenOverlayFile() {
  memory::OverlayManager& manager = memory::machineOverlays();
  dos::Dos& d = dos::machineDos();
  // Resolved before the old handle is closed, so a failure here leaves that handle alone.
  auto full = d.fullPath(manager.fileName());
  if (!full.ok()) return false;
  d.close(manager.fileHandle());  // it may be stale; its number may come back
  auto opened = d.open(full.value, dos::kAccessRead);
  if (!opened.ok()) return false;
  manager.setFileHandle(opened.value);
  return true;
}

uint16_t RecoverOverlayRead(const memory::OverlayManager::ReadFunction& previous, uint16_t n,
                            const std::function<bool(uint16_t)>& retry) {
  bool reopened = false;  // one reopening per failure; a second one goes to the question
  // Error 6 reopens the file and reads again; a second error 6 goes to the question, and a yes
  // allows one more reopening. Other errors and a failed reopening go straight to the question.
  for (;;) {
    uint16_t result = previous(n);
    if (result == 0) return 0;
    if (Reopenable(result) && !reopened && ReopenOverlayFile()) {
      reopened = true;
      continue;
    }
    if (!retry(result)) return result;
    reopened = false;
  }
}

// A product name of five letters leaves room for all of OVR, one of eight letters for none of it.
std::string OverlayHandleName() {
  return (std::string(kProductName).substr(0, 8) + "OVR").substr(0, memory::kEmsNameSize);
}

int PlaceOverlay(uint8_t memoryUse) {
  memory::OverlayManager& manager = memory::machineOverlays();
  memory::Ems& ems = memory::machineEms();
  int medium = OverlayMedium(memoryUse, ems.freeBytes(), memory::machineXms().freeBytes());
  if (manager.result() == memory::kOvrOk && medium != kOverlayConventional) {
    int moved = medium == kOverlayEms ? manager.moveToEms() : manager.moveToXms();
    // A failed move falls back to conventional memory, which also keeps the naming below from
    // using an EMS handle.
    if (moved != memory::kOvrOk) medium = kOverlayConventional;
    if (medium == kOverlayEms && ems.version() >= kEmsNamedHandles)
      ems.setName(manager.emsHandle(), OverlayHandleName());
    manager.clearBuffer();
  } else {
    medium = kOverlayConventional;
  }
  InstallReadRecovery();
  return medium;
}

void LoadCommandOverlay(uint16_t command) {
  memory::OverlayManager& manager = memory::machineOverlays();
  // The count is tested for zero because it is the divisor below. With 12 overlays, command 530
  // loads number 530 % 12 = 2.
  if (!manager.started() || manager.overlayCount() == 0) return;
  if (manager.load(static_cast<uint16_t>(command % manager.overlayCount())) != 0)
    throw ProgramEnd{memory::kOverlayReadError, 0, 0};
}

void WriteOverlayGiveUp() {
  auto bytes =
      std::span(reinterpret_cast<const uint8_t*>(kOverlayGiveUp.data()), kOverlayGiveUp.size());
  dos::machineDos().write(1, bytes);
}

}  // namespace lx::core
