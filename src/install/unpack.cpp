/*
 * Expands a packed file into a work file and swaps that in for the target once the whole stream is
 * out. UnpackFile hands EXPLODE two callbacks over DOS handles, in which a failed read or write
 * shows up as a count of 0. Both handles are closed before the work file is renamed or deleted.
 */
#include "install/unpack.h"

#include <algorithm>
#include <string>

#include "platform/dcl/dcl.h"
#include "platform/dos/dos.h"
#include "shared/streams.h"

namespace lx::install {

bool IsNotPacked(int result) {
  return result == dcl::CMP_INVALID_DICTSIZE || result == dcl::CMP_BAD_DATA ||
         result == kUnpackNoSource || result == kUnpackNoTarget;
}

std::string UnpackWorkName(std::string_view target) {
  // The dot is sought only after the last "\" or ":", so C:\A.B\FILE becomes C:\A.B\FILE.$$$ and
  // the directory's dot is left alone.
  size_t nameStart = target.find_last_of("\\:");
  nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
  size_t dot = target.find('.', nameStart);
  std::string_view stem = target.substr(0, dot == std::string_view::npos ? target.size() : dot);
  std::string_view ext = dot == std::string_view::npos ? "" : target.substr(dot + 1);
  return std::string(stem) + (ext == "$$$" ? ".$$~" : ".$$$");
}

int UnpackFile(std::string_view source, std::string_view target,
               const std::function<void(std::uint32_t)>& onWritten) {
  uint16_t in = 0;
  if (DateiOeffnen(source, ROFM, in) != 0) return kUnpackNoSource;
  const std::string work = UnpackWorkName(target);
  // A read-only work file left from an earlier run could otherwise block the create.
  DateiSetAttr(work, 0);
  uint16_t out = 0;
  if (Dateierstellen(work, 0, out) != 0) {
    DateiSchliessen(in);
    return kUnpackNoTarget;
  }
  const dcl::READDATA read = [&](uint8_t* buf, unsigned size) -> unsigned {
    uint16_t got = 0;
    if (DateiLesen(in, buf, static_cast<uint16_t>(std::min(size, 0xFFFFu)), got) != 0) return 0;
    return got;
  };
  const dcl::WRITEDATA write = [&](const uint8_t* buf, unsigned size) -> unsigned {
    uint16_t done = 0;
    if (DateiBeschreiben(out, buf, static_cast<uint16_t>(std::min(size, 0xFFFFu)), done) != 0)
      return 0;
    if (onWritten) onWritten(done);
    return done;
  };
  int result = dcl::EXPLODE(read, write);
  DateiSchliessen(in);
  // A failed close can mean lost data, so it spoils a success; an earlier error code is kept.
  if (DateiSchliessen(out) != 0 && result == dcl::CMP_NO_ERROR) result = dcl::CMP_ABORT;
  if (result == dcl::CMP_NO_ERROR) {
    DateiSetAttr(target, 0);
    // DOS error 2, file not found, is fine here: there was no target to replace.
    uint16_t gone = DateiLoeschen(target);
    if ((gone != 0 && gone != 2) || dos::machineDos().rename(work, target) != 0)
      result = kUnpackNoTarget;
  }
  if (result != dcl::CMP_NO_ERROR) DateiLoeschen(work);
  return result;
}

}  // namespace lx::install
