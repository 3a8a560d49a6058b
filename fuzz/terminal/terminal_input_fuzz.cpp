// Feeds arbitrary terminal bytes to the input parser in chunks at advancing times. The
// first input byte picks the chunk size and the time step. Checks that every pending
// sequence settles at its deadline, and that keys and mouse reports stay in range.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/terminal/input_parser.h"

using lx::term::InputEvent;
using lx::term::InputParser;
using lx::term::Micros;

namespace {

void check(const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) {
    if (const lx::HostMouse* m = std::get_if<lx::HostMouse>(&e)) {
      if (m->x < 0 || m->y < 0 || m->buttons > 7 || m->wheel < -1 || m->wheel > 1) std::abort();
    } else if (const lx::HostKey* k = std::get_if<lx::HostKey>(&e)) {
      if (k->keyCode == 0 || (k->shiftFlags & ~0x0F) != 0) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t chunk = 1 + data[0] % 16;
  Micros step((data[0] >> 4) * 10000);
  InputParser parser(Micros(50000));
  std::vector<InputEvent> events;
  Micros now(0);
  for (size_t i = 1; i < size; i += chunk) {
    size_t n = std::min(chunk, size - i);
    parser.feed({data + i, n}, now, events);
    check(events);
    events.clear();
    now += step;
  }
  std::optional<Micros> due = parser.deadline();
  if (due) {
    if (*due > now + Micros(50000)) std::abort();
    parser.expire(*due, events);
    check(events);
    if (parser.deadline()) std::abort();  // settled at the deadline: nothing stays stuck
  }
  return 0;
}
