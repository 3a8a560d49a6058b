// mkshow SOURCE OUTPUT: builds a screen show file from its readable source
// (docs/shows.md). A build-time tool of the host.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "packing/show_writer.h"
#include "tools/mkshow/show_script.h"

// Each stage runs only if the one before it succeeded, and OUTPUT is opened, which truncates it,
// only after parsing and building have both passed. A faulty source therefore leaves an existing
// output file untouched. Returns 2 for a wrong argument count, 1 for a read, parse, build or write
// failure, 0 on success.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkshow SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "mkshow: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::string text(std::istreambuf_iterator<char>(in), {});
  const lx::show::ParsedScript parsed = lx::show::parseShowScript(text);
  if (!parsed.error.empty()) {
    std::cerr << argv[1] << ": " << parsed.error << "\n";
    return 1;
  }
  const lx::show::BuiltShow built =
      lx::show::buildShow(parsed.script.frames, parsed.script.framesPerBlock);
  if (!built.error.empty()) {
    std::cerr << argv[1] << ": " << built.error << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(built.bytes.data()),
            static_cast<std::streamsize>(built.bytes.size()));
  // Flushing here brings buffered write errors to light before success is reported; a failed open
  // is caught too.
  if (!out.flush()) {
    std::cerr << "mkshow: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
