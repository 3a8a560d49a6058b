// The German-named DOS file operations over the machine's DOS services.
#include <span>

#include "platform/dos/dos.h"
#include "shared/streams.h"

namespace lx {

namespace {

dos::Dos& machine() {
  return dos::machineDos();
}

// Writes the output only on success, narrowed to the caller's type; on an error the caller's
// variable keeps its old value. The error code is returned either way.
template <class T, class Out>
uint16_t deliver(const dos::DosResult<T>& r, Out& out) {
  if (r) out = static_cast<Out>(r.value);
  return r.error;
}

}  // namespace

uint16_t Dateierstellen(std::string_view name, uint8_t attr, uint16_t& handle) {
  return deliver(machine().create(name, attr), handle);
}

uint16_t DateiOeffnen(std::string_view name, uint8_t mode, uint16_t& handle) {
  return deliver(machine().open(name, mode), handle);
}

uint16_t DateiSchliessen(uint16_t handle) {
  return machine().close(handle);
}

uint16_t DateiLesen(uint16_t handle, void* buf, uint16_t n, uint16_t& gelesen) {
  // Cleared first because deliver leaves it alone on an error, so a failed read reports 0 bytes.
  gelesen = 0;
  return deliver(machine().read(handle, std::span(static_cast<uint8_t*>(buf), n)), gelesen);
}

uint16_t DateiBeschreiben(uint16_t handle, const void* buf, uint16_t n, uint16_t& geschrieben) {
  geschrieben = 0;
  // A null buffer becomes an empty write whatever n says. An empty write is not a no-op: DOS sets
  // the file size to the current position, the means TDosStream::Truncate uses.
  auto data = std::span(static_cast<const uint8_t*>(buf), buf ? n : 0);
  return deliver(machine().write(handle, data), geschrieben);
}

uint16_t DateiLoeschen(std::string_view name) {
  return machine().deleteFile(name);
}

uint16_t DateiZeigerSetzen(uint16_t handle, int32_t offset, uint8_t origin, uint32_t& pos) {
  // On an error pos is left as the caller had it.
  return deliver(machine().seek(handle, offset, origin), pos);
}

uint16_t DateiGetAttr(std::string_view name, uint8_t& attr) {
  return deliver(machine().getAttributes(name), attr);
}

uint16_t DateiSetAttr(std::string_view name, uint8_t attr) {
  return machine().setAttributes(name, attr);
}

uint16_t DateiGetDateTime(uint16_t handle, TDaTi& stamp) {
  auto r = machine().fileStamp(handle);
  // Stamp stays untouched on an error, as with deliver; the two halves are joined here because the
  // result is a pair.
  if (r) stamp.L = (uint32_t{r.value.date} << 16) | r.value.time;
  return r.error;
}

uint16_t DateiSetDateTime(uint16_t handle, TDaTi stamp) {
  return machine().setFileStamp(handle, {stamp.date(), stamp.time()});
}

}  // namespace lx
