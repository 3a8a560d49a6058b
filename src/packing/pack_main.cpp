// lxpack InFile OutFile: packs one file (binary type, 4096-byte dictionary).
#include "packing/pack_files.h"
#include "platform/dos/command_line.h"

int main(int argc, char** argv) {
  using namespace lx;
  const auto params = dos::startCommandLine("PACK", argc, argv);
  if (!params) return 0;
  const std::vector<std::string>& p = *params;
  dos::writeText(dos::kStdOut, "ZELKO Binary-Comperssion: \r\n");
  // Parameters beyond the second are ignored; with fewer than two, only the usage line follows and
  // no file is touched.
  if (p.size() < 2) {
    dos::writeText(dos::kStdOut, "PACK InFile OutFile\r\n");
    return 0;
  }
  dos::writeText(dos::kStdOut, "Packe " + p[0] + " => " + p[1] + "\r\n");
  // The exit code is 0 whatever this returns; failures show only as messages on standard error.
  packing::transferFile(p[0], p[1], packing::Direction::Pack);
  return 0;
}
