// lxunpack InFile OutFile: unpacks one packed file.
#include "packing/pack_files.h"
#include "packing/tool.h"

int main(int argc, char** argv) {
  using namespace lx;
  if (!tool::start("UNPACK")) return 0;
  std::vector<std::string> p = tool::parameters(argc, argv);
  p.resize(std::max<size_t>(p.size(), 2));
  tool::write(tool::kStdOut, "UnPack " + p[0] + " => " + p[1] + "\r\n");
  packing::transferFile(p[0], p[1], packing::Direction::Unpack);
  return 0;
}
