// Where lxserver takes a password from: a file only its owner can read, a generated one
// that is printed once, or a prompt on the terminal.
#pragma once

#include <optional>
#include <string>

namespace lx::server::cli {

struct PasswordSource {
  std::optional<std::string> file;  // read the first line of this file
  bool generate = false;            // make one and print it once
};

// The password for `who`, or nothing with `error`.
std::optional<std::string> obtainPassword(const std::string& who, const PasswordSource& source,
                                          std::string& error);

// The first line of a file that neither group nor others may read; nothing with `error`.
std::optional<std::string> readSecretFile(const std::string& path, std::string& error);

}  // namespace lx::server::cli
