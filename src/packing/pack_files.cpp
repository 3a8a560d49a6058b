/*
 * Runs one file through IMPLODE or EXPLODE with callbacks that read and write DOS handles in
 * pieces of at most 65535 bytes. An input that cannot be opened does not stop the run: the output
 * is still created and the kit sees an input of no bytes. Every message goes out through report(),
 * while the caller gets only a number.
 */
#include "packing/pack_files.h"

#include <algorithm>
#include <string>

#include "platform/dos/command_line.h"
#include "platform/dcl/dcl.h"
#include "platform/dos/dos.h"
#include "shared/streams.h"

namespace lx::packing {
namespace {

// Used for packing alone; EXPLODE is given no dictionary size, as the packed stream carries it.
constexpr unsigned kDictionarySize = 4096;

std::string kitError(int rc) {
  switch (rc) {
    case dcl::CMP_INVALID_DICTSIZE:
      return "not a packed file (invalid dictionary size)";
    case dcl::CMP_INVALID_MODE:
      return "not a packed file (invalid compression type)";
    case dcl::CMP_BAD_DATA:
      return "damaged or incomplete packed data";
    default:
      return "the output could not be written";
  }
}

void report(std::string_view text) {
  dos::writeText(dos::kStdErr, std::string(text) + "\r\n");
}

// Creating the output would empty the input first.
}  // namespace

int transferFile(std::string_view inFile, std::string_view outFile, Direction direction) {
  // An empty input name skips this test and is left to the open below.
  if (!inFile.empty() && dos::machineDos().sameFile(inFile, outFile)) {
    report(std::string(inFile) + " and " + std::string(outFile) + " are the same file");
    return -1;
  }
  uint16_t in = 0, out = 0;
  const uint16_t openError = DateiOeffnen(inFile, ROFM, in);
  if (openError != 0)
    report("Cannot open " + std::string(inFile) + " (DOS error " + std::to_string(openError) + ")");
  const uint16_t createError = Dateierstellen(outFile, 0, out);
  if (createError != 0) {
    report("Cannot create " + std::string(outFile) + " (DOS error " + std::to_string(createError) +
           ")");
    if (openError == 0) DateiSchliessen(in);
    return -1;
  }
  uint16_t readError = 0;
  const dcl::READDATA read = [&](uint8_t* buf, unsigned size) -> unsigned {
    uint16_t got = 0;
    // After the first read error no further read is tried, so readError keeps that code for the
    // message. The 0 tells the kit that the input has ended.
    if (openError != 0 || readError != 0) return 0;
    readError = DateiLesen(in, buf, static_cast<uint16_t>(std::min(size, 0xFFFFu)), got);
    return readError == 0 ? got : 0;
  };
  const dcl::WRITEDATA write = [&](const uint8_t* buf, unsigned size) -> unsigned {
    uint16_t done = 0;
    if (DateiBeschreiben(out, buf, static_cast<uint16_t>(std::min(size, 0xFFFFu)), done) != 0)
      return 0;
    return done;
  };
  const int rc = direction == Direction::Pack
                     ? dcl::IMPLODE(read, write, dcl::CMP_BINARY, kDictionarySize)
                     : dcl::EXPLODE(read, write);
  if (readError != 0)
    report("Error reading " + std::string(inFile) + " (DOS error " + std::to_string(readError) +
           ")");
  // Without an opened input, the kit's complaint about empty data would only follow the open error
  // already reported.
  if (rc != dcl::CMP_NO_ERROR && openError == 0) report(std::string(inFile) + ": " + kitError(rc));
  if (openError == 0) DateiSchliessen(in);
  if (DateiSchliessen(out) != 0) report("Cannot close " + std::string(outFile));
  // The -1 outranks whatever the kit made of the empty input.
  return openError != 0 ? -1 : rc;
}

}  // namespace lx::packing
