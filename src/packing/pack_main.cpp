// lxpack InFile OutFile: packs one file (binary type, 4096-byte dictionary).
#include "packing/pack_files.h"
#include "packing/tool.h"

int main(int argc, char** argv) {
  using namespace lx;
  if (!tool::start("PACK")) return 0;
  const std::vector<std::string> p = tool::parameters(argc, argv);
  tool::write(tool::kStdOut, "ZELKO Binary-Comperssion: \r\n");
  if (p.size() < 2) {
    tool::write(tool::kStdOut, "PACK InFile OutFile\r\n");
    return 0;
  }
  tool::write(tool::kStdOut, "Packe " + p[0] + " => " + p[1] + "\r\n");
  packing::transferFile(p[0], p[1], packing::Direction::Pack);
  return 0;
}
