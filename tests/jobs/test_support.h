// Helpers of the job tests: a temporary directory, the server's font, running netpbm and
// poppler on files, and PBM pictures compared with page bitmaps.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/jobs/psf_font.h"
#include "server/jobs/text_pages.h"

namespace lx::jobs::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The default font; the test fails when it is not installed.
const PsfFont& serverFont();

// Runs a shell command line, true when it exits with 0.
bool runCommand(const std::string& command);

// A PBM file (P4) as a page bitmap in picture form (a set bit white), its width cut or
// padded to 1728 pixels; a picture drawn `scale` times larger is read at the centres
// of its pixel blocks.
std::optional<PageBitmap> readPbm(const std::filesystem::path& file, int scale = 1);

std::vector<uint8_t> readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace lx::jobs::test
