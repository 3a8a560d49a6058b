// The installation state and the bilingual message catalogue.
#include <array>

#include "install/install_state.h"

namespace lx::install {

namespace {

// The tables are searched in the order main, copy, line, so a number present in two of them takes
// the earlier text.
const InstallTextEntry* FindText(Word number) {
  for (auto table : {MainTexts(), CopyTexts(), LineTexts()})
    for (const InstallTextEntry& entry : table)
      if (entry.number == number) return &entry;
  return nullptr;
}

}  // namespace

InstallState& State() {
  static InstallState state;
  return state;
}

// An unknown number yields "Text 1234" instead of failing. German also serves while no language is
// chosen. Inserted text is not scanned again, so a marker character inside the parameter stays as
// it is.
std::string InstallText(Word number, std::string_view parameter) {
  const InstallTextEntry* entry = FindText(number);
  if (!entry) return "Text " + std::to_string(number);
  std::string_view text = entry->german;
  if (State().language == Language::English && !entry->english.empty()) text = entry->english;
  std::string out;
  for (char c : text) {
    if (c == kParameter)
      out += parameter;
    else if (c == kServerRoot)
      out += std::string_view(State().serverRoot);
    else
      out += c;
  }
  return out;
}

}  // namespace lx::install
