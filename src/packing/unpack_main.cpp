// lxunpack InFile OutFile: unpacks one packed file.
#include "packing/pack_files.h"
#include "platform/dos/command_line.h"

int main(int argc, char** argv) {
  using namespace lx;
  auto params = dos::startCommandLine("UNPACK", argc, argv);
  if (!params) return 0;
  std::vector<std::string>& p = *params;
  // Missing parameters become empty strings, so p[0] and p[1] exist below; parameters after the
  // second are dropped.
  p.resize(std::max<size_t>(p.size(), 2));
  dos::writeText(dos::kStdOut, "UnPack " + p[0] + " => " + p[1] + "\r\n");
  packing::transferFile(p[0], p[1], packing::Direction::Unpack);
  return 0;
}
