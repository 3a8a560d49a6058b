// Runs one of the built programs on a fresh workstation directory, for the tools' tests.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace lx::tooltest {

struct ToolRun {
  int exitCode = -1;
  std::string out, err;
};

inline std::string readAll(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void writeAll(const std::filesystem::path& p, const std::string& data) {
  std::ofstream(p, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

// A workstation in a temporary directory; the tools run in c() (their current directory).
class Workstation {
 public:
  Workstation() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("lx-tool-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_ / "C");
  }
  ~Workstation() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path c() const { return dir_ / "C"; }

  // Runs LX_BIN_DIR/program with the arguments (a shell command tail).
  ToolRun run(const std::string& program, const std::string& args) const {
    return shell("'" LX_BIN_DIR "/" + program + "' " + args);
  }

  // Runs a shell command on this workstation, output and errors captured.
  ToolRun shell(const std::string& command) const {
    const std::filesystem::path out = dir_ / "stdout", err = dir_ / "stderr";
    const std::string cmd = "cd '" + c().string() + "' && LX_WORKSTATION='" + dir_.string() + "' " +
                            command + " >'" + out.string() + "' 2>'" + err.string() +
                            "' </dev/null";
    const int status = std::system(cmd.c_str());
    ToolRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readAll(out);
    r.err = readAll(err);
    return r;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace lx::tooltest
