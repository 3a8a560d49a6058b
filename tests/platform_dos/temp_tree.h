// A temporary host directory made at run time, removed again at the end of the test.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace lx::testing {

// Tests that need a host directory own one of these; its paths are relative to root().
class TempTree {
 public:
  TempTree() {
    // mkdtemp() writes the final name over the X characters, so it needs a writable string. If it
    // fails, root_ stays empty.
    std::string templ = (std::filesystem::temp_directory_path() / "lxdos-XXXXXX").string();
    root_ = ::mkdtemp(templ.data()) ? templ : std::string();
  }
  ~TempTree() {
    std::error_code ec;
    // Tests may take away write permission; a directory without it could not be emptied by
    // remove_all().
    for (auto& e : std::filesystem::recursive_directory_iterator(root_, ec))
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }
  // A copy would remove the same directory a second time.
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  std::string path(const std::string& rel) const { return root_ + "/" + rel; }

  std::string mkdir(const std::string& rel) const {
    std::filesystem::create_directories(path(rel));
    return path(rel);
  }
  void write(const std::string& rel, const std::string& content) const {
    std::ofstream(path(rel), std::ios::binary) << content;
  }
  std::string read(const std::string& rel) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& rel) const {
    std::error_code ec;
    // The link itself is checked, so a dangling link exists too.
    return std::filesystem::exists(std::filesystem::symlink_status(path(rel), ec));
  }

 private:
  std::string root_;
};

}  // namespace lx::testing
