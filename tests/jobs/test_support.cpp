/*
 * Gives the job tests scratch directories, one shared font, shell commands and whole-file reads
 * and writes, and turns PBM pictures into page bitmaps. readPbm loads the file through readBytes,
 * parses the text header, then samples one pixel from each scale-by-scale block.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace lx::jobs::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lxjobs-XXXXXX").string();
  // mkdtemp writes the real name over the X's in place, so path_ can only be set afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

const PsfFont& serverFont() {
  // Loaded on the first call only. A failed load is kept as well, so later calls throw without
  // trying again.
  static std::optional<PsfFont> font = [] {
    std::string error;
    auto f = PsfFont::load(kDefaultFontPath, error);
    if (!f) ADD_FAILURE() << error;
    return f;
  }();
  if (!font) throw std::runtime_error("no font");
  return *font;
}

bool runCommand(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

std::vector<uint8_t> readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<PageBitmap> readPbm(const std::filesystem::path& file, int scale) {
  std::vector<uint8_t> b = readBytes(file);
  size_t at = 0;
  auto token = [&]() {
    while (at < b.size() && (std::isspace(b[at]) || b[at] == '#')) {
      if (b[at] == '#')
        while (at < b.size() && b[at] != '\n') ++at;
      else
        ++at;
    }
    std::string t;
    while (at < b.size() && !std::isspace(b[at])) t += static_cast<char>(b[at++]);
    return t;
  };
  if (token() != "P4") return std::nullopt;
  int width = std::stoi(token());
  int height = std::stoi(token());
  ++at;  // the single blank after the header
  // Rows fill whole bytes: 1728 pixels take 216, 1729 take 217.
  size_t rowBytes = static_cast<size_t>((width + 7) / 8);
  if (b.size() < at + rowBytes * static_cast<size_t>(height)) return std::nullopt;
  PageBitmap page;
  auto pixel = [&](int x, int y) {
    return (b[at + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8)] >> (7 - x % 8)) &
           1;
  };
  for (int y = 0; y < height / scale; ++y) {
    faxpic::MhLine line;
    // Starts all white, so a picture narrower than the line is padded with white.
    line.fill(0xFF);
    for (int x = 0; x < width / scale && x < faxpic::kLinePixels; ++x) {
      // At scale 4, x = 2 reads column 10, inside the block 8 to 11.
      bool black = pixel(x * scale + scale / 2, y * scale + scale / 2);
      if (black) line[static_cast<size_t>(x / 8)] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    }
    page.push_back(line);
  }
  return page;
}

}  // namespace lx::jobs::test
