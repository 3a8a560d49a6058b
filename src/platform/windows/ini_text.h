// The text of a profile file (WIN.INI and private profiles) as Windows reads and edits
// it: "[section]" lines open sections, "key=value" lines inside them hold entries, lines
// beginning with ";" are comments. Section and key names compare without regard to case
// and to blanks around them; values lose the blanks around them and one pair of
// enclosing quotes. The first section and the first entry of a name count. Edits keep
// every other line as it was, byte for byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lx::win {

class IniText {
 public:
  // Any bytes parse: a line is whatever lies between line ends (CR LF, LF or a lone CR);
  // a Ctrl-Z ends the text.
  explicit IniText(std::string_view text = {});

  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // The key names of a section in file order (each name once); nothing when it is absent.
  std::optional<std::vector<std::string>> keys(std::string_view section) const;
  bool hasSection(std::string_view section) const;

  // Replaces the first entry of `key` or adds it at the end of the section (a missing
  // section is added at the end of the text).
  void set(std::string_view section, std::string_view key, std::string_view value);
  // Removes every entry of `key` in the section, so that no later twin comes to light.
  void removeKey(std::string_view section, std::string_view key);
  // Removes the header and every line up to the next section, for every section of
  // that name.
  void removeSection(std::string_view section);

  // The text again, lines ended as the file ended its first line (CR LF when it had none).
  std::string text() const;

 private:
  static constexpr size_t npos = static_cast<size_t>(-1);
  size_t findSection(std::string_view section) const;
  size_t sectionEnd(size_t header) const;
  size_t findKey(size_t header, std::string_view key) const;

  std::vector<std::string> lines_;
  std::string lineEnd_ = "\r\n";
};

// The name of a "[name]" line, or nothing for another line.
std::optional<std::string_view> sectionName(std::string_view line);
// The key of a "key=value" line (not a comment), or nothing.
std::optional<std::string_view> entryKey(std::string_view line);
// What the profile functions return for the value part of an entry line.
std::string entryValue(std::string_view line);
// Case-insensitive comparison of names, blanks around them ignored.
bool sameName(std::string_view a, std::string_view b);

}  // namespace lx::win
