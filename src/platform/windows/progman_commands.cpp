/*
 * Parses command strings from the top down, from list to command to argument, over one shared
 * position that only moves forward. An error at any level gives nullopt for the whole string, so
 * the commands before it are not returned either. ProgmanArgument works the other way and prepares
 * a value for use in such a string.
 */
#include "platform/windows/progman_commands.h"

#include <cctype>

namespace lx::win {

namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  std::optional<std::vector<ProgmanCommand>> commands() {
    std::vector<ProgmanCommand> out;
    // Empty or blank text gives an empty list, not nullopt.
    for (skipBlanks(); pos_ < s_.size(); skipBlanks()) {
      if (!take('[')) return std::nullopt;
      auto cmd = command();
      if (!cmd || !take(']')) return std::nullopt;
      out.push_back(std::move(*cmd));
    }
    return out;
  }

 private:
  std::optional<ProgmanCommand> command() {
    ProgmanCommand cmd;
    skipBlanks();
    while (pos_ < s_.size() && (isalnum(static_cast<unsigned char>(s_[pos_])) != 0)) cmd.name += s_[pos_++];
    if (cmd.name.empty()) return std::nullopt;
    skipBlanks();
    if (take('(')) {
      // An argument is read before the closing parenthesis is looked for, so "[Name()]" has one
      // empty argument and "[Name]" has none.
      for (;;) {
        auto arg = argument();
        if (!arg) return std::nullopt;
        cmd.args.push_back(std::move(*arg));
        if (take(')')) break;
        if (!take(',')) return std::nullopt;
      }
      skipBlanks();
    }
    return cmd;
  }

  std::optional<std::string> argument() {
    skipBlanks();
    std::string arg;
    if (take('"')) {
      // There is no escape: the next double quote ends the argument, and command() then accepts
      // only a comma or ")" after it.
      size_t close = s_.find('"', pos_);
      if (close == std::string_view::npos) return std::nullopt;
      arg = std::string(s_.substr(pos_, close - pos_));
      pos_ = close + 1;
      skipBlanks();
      return arg;
    }
    // Blanks inside an unquoted argument stay and those at its end go, so "(a b , c)" gives "a b"
    // and "c". Text that ends here fails later, when command() misses the ")".
    while (pos_ < s_.size() && s_[pos_] != ',' && s_[pos_] != ')') {
      char c = s_[pos_];
      if (c == '(' || c == '[' || c == ']' || c == '"') return std::nullopt;
      arg += c;
      ++pos_;
    }
    while (!arg.empty() && (arg.back() == ' ' || arg.back() == '\t')) arg.pop_back();
    return arg;
  }

  bool take(char c) {
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  void skipBlanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n')) ++pos_;
  }

  std::string_view s_;
  size_t pos_ = 0;
};

}  // namespace

std::optional<std::vector<ProgmanCommand>> ParseProgmanCommands(std::string_view text) {
  return Parser(text).commands();
}

std::string ProgmanArgument(std::string_view value) {
  std::string v;
  for (char c : value)
    if (c != '"') v += c;
  bool needsQuotes = v.find_first_of(",()[]") != std::string::npos ||
                     (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.back() == ' ' || v.back() == '\t'));
  // "a,b" gains quotes so that it stays one argument; an empty value stays bare, which the parser
  // also reads as an empty argument.
  return needsQuotes ? "\"" + v + "\"" : v;
}

}  // namespace lx::win
