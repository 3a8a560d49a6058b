/*
 * Builds the folder with the installation disks from a folder of built programs and from contents
 * generated in the code. BuildDisks clears DISKS, then sends every file through one write step
 * that records the path or the first error. For each layer it collects the files that really
 * exist, adds up their unpacked sizes and writes the index last, so that the index lists only what
 * is there. GeneratedFile is asked before the program folder, and its empty answer means that the
 * file has to be read from there.
 */
#include "tools/mkdisks/disk_set.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/dcl/dcl.h"
#include "platform/dcl/whole_buffer.h"

namespace lx::mkdisks {
namespace {

constexpr unsigned kDictionarySize = 4096;
constexpr size_t kTldConfigSize = 512;
constexpr size_t kDataFileSize = 1024;
// Used both for the reference in INDEX.TL and for the folder the driver files are written to, so
// the two cannot drift apart.
constexpr std::string_view kDriverDirectory = "VLINE";

std::string readHostFile(const fs::path& p, bool& ok) {
  std::ifstream in(p, std::ios::binary);
  // Taken before reading, so it says whether the file could be opened: an empty file gives an
  // empty string with ok true.
  ok = static_cast<bool>(in);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool writeHostFile(const fs::path& p, std::string_view bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// "CODE\LUMAREX.DAT" as a path below `root`.
fs::path below(const fs::path& root, std::string_view dosPath) {
  fs::path p = root;
  size_t start = 0;
  // The end is limited to the length, so the last piece needs no backslash after it.
  // "CODE\LUMAREX.DAT" has 16 characters: the first piece ends at 4, the second at 16, and start =
  // 17 ends the loop. Empty pieces are skipped, so a leading backslash cannot lead out of the
  // root.
  while (start <= dosPath.size()) {
    size_t end = std::min(dosPath.find('\\', start), dosPath.size());
    if (end > start) p /= std::string(dosPath.substr(start, end - start));
    start = end + 1;
  }
  return p;
}

// Overwrites in place and never lengthens the string: offset plus text must fit within the size it
// already has.
void put(std::string& s, size_t offset, std::string_view text) {
  std::copy(text.begin(), text.end(), s.begin() + static_cast<long>(offset));
}

}  // namespace

// The "[L]" in a disk name stands for a language: BuildDisks writes one file each for GER and ENG
// but keeps this single entry in the index. Both files here are stored unpacked.
std::vector<DiskFile> ServiceLayerFiles() {
  return {
      {"LUMAREX.NLM", "LUMAREX.NLM", "LUMAREX\\CODE\\LUMAREX.NLM", '!', "", false},
      {"README.[L]", "README.[L]", "LUMAREX\\README.TXT", '&', "", false},
  };
}

// The first name is looked up in the program folder, the second is the packed file on the disk,
// and the third is the name it has once installed.
std::vector<DiskFile> FrontendLayerFiles() {
  return {
      {"lxdos", "LXDOS.EX_", "LUMAREX\\CLIENTS\\DOS\\LXDOS.EXE", '!', "", true},
      {"LXDOS.DMO", "LXDOS.DM_", "LUMAREX\\CLIENTS\\DOS\\LXDOS.DMO", '!', "", true},
      {"lxfax", "LXFAX.EX_", "LUMAREX\\CLIENTS\\DOS\\LXFAX.EXE", '!', "", true},
      {"lxsetup", "SETUP.EX_", "LUMAREX\\SETUP.EXE", '!', "", true},
      {"faxpic", "FAXPIC.EX_", "LUMAREX\\UTIL\\FAXPIC.EXE", '!', "", true},
      {"idscan", "IDSCAN.EX_", "LUMAREX\\UTIL\\IDSCAN.EXE", '!', "", true},
      {"lxpack", "PACK.EX_", "LUMAREX\\UTIL\\PACK.EXE", '!', "", true},
      {"lxunpack", "UNPACK.EX_", "LUMAREX\\UTIL\\UNPACK.EXE", '!', "", true},
  };
}

std::string IndexText(std::string_view title, int disk, std::uint64_t totalBytes,
                      const std::vector<DiskFile>& files) {
  std::ostringstream s;
  // The kilobytes are rounded up: 1024 bytes give 1, 1025 give 2.
  s << "Lumarex 3.01a\r\n"
    << title << "\r\n"
    << disk << " 1\r\n"
    << (totalBytes + 1023) / 1024 << "\r\n";
  // An entry reads, for example, "\LXDOS.EX_  LUMAREX\CLIENTS\DOS\LXDOS.EXE  !", with attribute
  // letters directly after the mode character.
  for (const DiskFile& f : files)
    s << "\\" << f.diskName << "  " << f.target << "  " << f.mode << f.options << "\r\n";
  return s.str();
}

std::string Pack(std::string_view bytes) {
  const auto packed = dcl::ImplodeBuffer(
      {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, dcl::CMP_BINARY,
      kDictionarySize);
  return std::string(packed.out.begin(), packed.out.end());
}

std::string VirtualLineConfig() {
  // The record starts as zeros, so the texts put into it end in a zero byte and the fields not set
  // below are 0. The high byte of the version, at 108, relies on this too.
  std::string cfg(kTldConfigSize, '\0');
  cfg[0] = 1;                            // tone dialling
  put(cfg, 2, "Virtual line");           // description
  put(cfg, 33, "Lumarex virtual line");  // driver name (20 characters)
  cfg[95] = 3;                           // send and receive
  cfg[107] = 1;                          // record version, 16-bit little-endian
  return cfg;
}

std::string GeneratedFile(std::string_view name) {
  if (name == "LUMAREX.NLM")
    return "Lumarex fax service. The service runs inside lxserver; this file marks the "
           "installation on the volume.\r\n";
  if (name == "README.GER")
    return "Lumarex 3.01a\r\n\r\nDer Faxdienst l\x84uft in lxserver. Die DOS-Programme "
           "liegen in SYS:LUMAREX\\CLIENTS\\DOS,\r\ndie Werkzeuge in SYS:LUMAREX\\UTIL.\r\n";
  if (name == "README.ENG")
    return "Lumarex 3.01a\r\n\r\nThe fax service runs in lxserver. The DOS programs are in "
           "SYS:LUMAREX\\CLIENTS\\DOS,\r\nthe tools in SYS:LUMAREX\\UTIL.\r\n";
  if (name == "LUMAREX.DAT") return std::string(kDataFileSize, '\0');
  if (name == "INDEX.TL") return "Lumarex virtual line@" + std::string(kDriverDirectory) + "\r\n";
  if (name == "INDEX.AIO") return "COM1@PORT=1|IRQ=4\r\nCOM2@PORT=2|IRQ=3\r\n";
  if (name == "INDEX.DSK")
    return "Lumarex virtual line\r\nDriver files\r\nTLD.CFG  !\r\nTLD.INI  !\r\n";
  if (name == "FORMAT.INF") return "0\r\n";
  if (name == "TLD.CFG") return VirtualLineConfig();
  if (name == "TLD.INI")
    return "; Lumarex virtual line: the line runs inside lxserver and needs no settings.\r\n";
  // An empty result tells BuildDisks that the name is not generated, so a generated file must
  // never have empty contents.
  return {};
}

BuildReport BuildDisks(const fs::path& binDir, const fs::path& outDir) {
  BuildReport report;
  std::error_code ec;
  const fs::path disks = outDir / "DISKS";
  // A folder that does not exist is no error here. One that cannot be cleared ends the build
  // before anything is written, so that old files do not mix with new ones.
  fs::remove_all(disks, ec);
  if (ec) {
    report.error = "cannot clear " + disks.string() + ": " + ec.message();
    return report;
  }
  auto write = [&](const fs::path& root, std::string_view dosPath, std::string_view bytes) {
    // After the first error the later writes do nothing, so the callers need no checks of their
    // own and the report keeps the first cause.
    if (!report.error.empty()) return;
    if (!writeHostFile(below(root, dosPath), bytes))
      report.error = "cannot write " + below(root, dosPath).string();
    else
      report.written.push_back(fs::relative(below(root, dosPath), outDir).generic_string());
  };
  auto layer = [&](std::string_view indexName, std::string_view title, int disk,
                   std::vector<DiskFile> files) {
    std::vector<DiskFile> listed;
    std::uint64_t total = 0;
    for (const DiskFile& f : files) {
      if (f.diskName.find("[L]") != std::string::npos) {
        size_t largest = 0;
        for (std::string_view language : {"GER", "ENG"}) {
          std::string name = f.diskName.substr(0, f.diskName.find("[L]")) + std::string(language);
          std::string bytes = GeneratedFile(name);
          largest = std::max(largest, bytes.size());
          write(disks, name, bytes);
        }
        // One index entry stands for both languages, so only the larger of the two files counts
        // towards the total.
        total += largest;
        listed.push_back(f);
        continue;
      }
      bool found = true;
      std::string bytes = GeneratedFile(f.source);
      if (bytes.empty()) bytes = readHostFile(binDir / f.source, found);
      if (!found) {
        // A missing program is no error: it is reported, left out of the index and the total, and
        // the build goes on.
        report.missing.push_back(f.source);
        continue;
      }
      // Counted before packing: the total in the index is the size of the unpacked files.
      total += bytes.size();
      write(disks, f.diskName, f.pack ? Pack(bytes) : bytes);
      listed.push_back(f);
    }
    write(disks, indexName, IndexText(title, disk, total, listed));
  };
  write(outDir, "INSTALL.CDR", "");
  bool found = true;
  // This file is optional, so its absence is not entered in the list of missing programs.
  std::string show = readHostFile(binDir / "INSTALL.DMO", found);
  if (found) write(outDir, "INSTALL.DMO", show);
  write(disks, "CODE\\LUMAREX.DAT", GeneratedFile("LUMAREX.DAT"));
  layer("INDEX.SL", "INSTALLATION (Service Layer)", 1, ServiceLayerFiles());
  layer("INDEX.FL", "Frontend Layer", 2, FrontendLayerFiles());
  write(disks, "INDEX.TL", GeneratedFile("INDEX.TL"));
  write(disks, "INDEX.AIO", GeneratedFile("INDEX.AIO"));
  for (std::string_view name : {"INDEX.DSK", "FORMAT.INF", "TLD.CFG", "TLD.INI"})
    write(disks, std::string(kDriverDirectory) + "\\" + std::string(name), GeneratedFile(name));
  return report;
}

}  // namespace lx::mkdisks
