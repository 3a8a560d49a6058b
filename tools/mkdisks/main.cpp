// mkdisks PROGRAM-FOLDER OUTPUT-FOLDER: writes the suite's installation disks from the
// built programs (see docs/install.md, installation disks).
#include <cstdio>

#include "tools/mkdisks/disk_set.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkdisks PROGRAM-FOLDER OUTPUT-FOLDER\n");
    return 2;
  }
  const lx::mkdisks::BuildReport report = lx::mkdisks::BuildDisks(argv[1], argv[2]);
  for (const std::string& name : report.missing)
    std::fprintf(stderr, "mkdisks: %s is not built and stays off the disks\n", name.c_str());
  if (!report.error.empty()) {
    std::fprintf(stderr, "mkdisks: %s\n", report.error.c_str());
    return 1;
  }
  return 0;
}
