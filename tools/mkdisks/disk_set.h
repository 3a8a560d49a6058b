// The suite's installation disks: which built programs and data files go on them, under
// which disk names and to which server paths, the index files that list them, the
// driver directory of the server's virtual lines, and writing it all into one folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lx::mkdisks {

namespace fs = std::filesystem;

struct DiskFile {
  std::string source;    // a program in the program folder, or a generated file's name
  std::string diskName;  // the name on the disk (below \DISKS)
  std::string target;    // path below the server's volume root
  char mode = '!';       // copy mode character
  std::string options;   // attribute letters
  bool pack = true;      // packed with the kit (binary type, dictionary 4096)
};

// The entries of INDEX.SL and INDEX.FL, programs first.
std::vector<DiskFile> ServiceLayerFiles();
std::vector<DiskFile> FrontendLayerFiles();

// The text of an INDEX.SL/INDEX.FL: two title lines, "disk passes", the total in
// kilobytes (rounded up), then one entry per file; lines end in CR LF.
std::string IndexText(std::string_view title, int disk, std::uint64_t totalBytes,
                      const std::vector<DiskFile>& files);

// The kit's implode stream of `bytes` (binary type, dictionary 4096), as lxpack writes it.
std::string Pack(std::string_view bytes);

// The 512-byte TLD.CFG record the driver disk supplies for the virtual line driver.
std::string VirtualLineConfig();

// The contents of the files that are not built programs, by their source name
// ("LUMAREX.NLM", "README.GER", "LUMAREX.DAT", ...).
std::string GeneratedFile(std::string_view name);

struct BuildReport {
  std::vector<std::string> written;  // disk paths, relative to the output folder
  std::vector<std::string> missing;  // programs not found in the program folder
  std::string error;                 // empty when the disks were written
};

// Writes outDir/INSTALL.CDR, outDir/INSTALL.DMO (when built) and outDir/DISKS/ with
// every index file, data file and packed program; outDir/DISKS is made anew.
BuildReport BuildDisks(const fs::path& binDir, const fs::path& outDir);

}  // namespace lx::mkdisks
