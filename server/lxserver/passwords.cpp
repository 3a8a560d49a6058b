/*
 * Gets an account's password from a file, a generator or the terminal, in that order of
 * preference. obtainPassword picks the source and refuses an empty result from any of them; on
 * failure it returns nothing and leaves the reason in `error`.
 */
#include "server/lxserver/passwords.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>

#include "platform/netware/login_crypto.h"

namespace lx::server::cli {

namespace {

std::string generated() {
  static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzACDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string password;
  uint8_t random[16];
  netware::randomBytes(random);
  // sizeof counts the closing NUL, hence the - 1: 55 characters remain, and a byte of 60 picks
  // index 5, 'f'.
  for (uint8_t b : random) password += alphabet[b % (sizeof alphabet - 1)];
  return password;
}

std::optional<std::string> prompt(const std::string& text) {
  termios old{};
  // Fails when standard input is no terminal.
  if (::tcgetattr(STDIN_FILENO, &old) != 0) return std::nullopt;
  termios quiet = old;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  std::fprintf(stderr, "%s", text.c_str());
  std::fflush(stderr);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  std::string line;
  // The echo is restored before `got` is looked at, so end of input doesn't leave the terminal
  // silent.
  bool got = static_cast<bool>(std::getline(std::cin, line));
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
  std::fprintf(stderr, "\n");
  if (!got) return std::nullopt;
  return line;
}

}  // namespace

std::optional<std::string> readSecretFile(const std::string& path, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  // Any group or other bit is enough: 0640 leaves 0040 and is refused, 0600 leaves 0.
  if (st.st_mode & (S_IRWXG | S_IRWXO)) {
    error = path + " may be read by others (chmod 600 it)";
    return std::nullopt;
  }
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  // getline removes only the LF, so a CRLF file would leave a CR in the password.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<std::string> obtainPassword(const std::string& who, const PasswordSource& source,
                                          std::string& error) {
  std::optional<std::string> password;
  if (source.file) {
    password = readSecretFile(*source.file, error);
    if (!password) return std::nullopt;
  } else if (source.generate) {
    password = generated();
    std::printf("password of %s: %s\n", who.c_str(), password->c_str());
  } else if (::isatty(STDIN_FILENO)) {
    password = prompt("password of " + who + ": ");
    // Asked only when the first prompt gave a line.
    auto again = password ? prompt("again: ") : std::nullopt;
    if (!password || !again || *again != *password) {
      error = "the passwords differ";
      return std::nullopt;
    }
  } else {
    error = "no password for " + who + ": give a password file, --generate, or use a terminal";
    return std::nullopt;
  }
  if (password->empty()) {
    error = "empty password for " + who;
    return std::nullopt;
  }
  return password;
}

}  // namespace lx::server::cli
