/*
 * Serves the scan's reads and seeks through one DOS file handle, held from a successful open()
 * until destruction. While handle_ is -1, reads, positions and sizes come back as 0 and seeks do
 * nothing.
 */
#include "stamp/dos_scan_source.h"

#include <algorithm>

#include "shared/streams.h"

namespace lx::stamp {

DosScanSource::~DosScanSource() {
  if (handle_ >= 0) DateiSchliessen(static_cast<uint16_t>(handle_));
}

uint16_t DosScanSource::open(std::string_view path) {
  uint16_t h = 0;
  const uint16_t error = DateiOeffnen(path, ROFM, h);
  if (error == 0) handle_ = h;
  return error;
}

unsigned DosScanSource::read(uint8_t* buf, unsigned n) {
  uint16_t got = 0;
  // The DOS byte count is 16 bits wide, so a larger n is capped at 65535; an error reads as 0
  // bytes, which ends a scan.
  if (handle_ < 0 || DateiLesen(static_cast<uint16_t>(handle_), buf,
                                static_cast<uint16_t>(std::min(n, 0xFFFFu)), got) != 0)
    return 0;
  return got;
}

uint64_t DosScanSource::position() {
  uint32_t pos = 0;
  if (handle_ >= 0) DateiZeigerSetzen(static_cast<uint16_t>(handle_), 0, SeekOfsAktPos, pos);
  return pos;
}

void DosScanSource::seek(uint64_t pos) {
  uint32_t at = 0;
  if (handle_ >= 0)
    DateiZeigerSetzen(static_cast<uint16_t>(handle_), static_cast<int32_t>(pos), SeekOfsAnfang, at);
}

// The length is found by moving the file pointer to the end, so the old position is saved and
// restored for the next read.
uint64_t DosScanSource::size() {
  if (handle_ < 0) return 0;
  const uint64_t keep = position();
  uint32_t end = 0;
  DateiZeigerSetzen(static_cast<uint16_t>(handle_), 0, SeekOfsEnde, end);
  seek(keep);
  return end;
}

}  // namespace lx::stamp
