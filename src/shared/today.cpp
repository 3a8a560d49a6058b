// Today and now from the DOS machine clock.

#include "platform/dos/dos.h"
#include "shared/dates.h"

namespace lx {

Word TodayPacked() {
  return dos::packDate(dos::machineDos().clock().date());
}

Word NowPacked() {
  return dos::packTime(dos::machineDos().clock().time());
}

}  // namespace lx
