/*
 * Derives the terminal settings in two passes: defaults from TERM and the locale, then the
 * LX_TERM_ variables, which override them. The lookup is passed in as a function, so the rules
 * work on any source of variables.
 */
#include "platform/terminal/options.h"

#include <cctype>
#include <cstdlib>

namespace lx::term {

namespace {

bool upperContains(std::string s, const std::string& what) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s.find(what) != std::string::npos;
}

}  // namespace

TerminalOptions optionsFrom(const std::function<std::string(const char*)>& getenv) {
  TerminalOptions o;
  std::string term = getenv("TERM");
  bool linuxConsole = term == "linux";
  o.depth = linuxConsole ? ColorDepth::k8 : ColorDepth::k16;
  // The Linux console reads CSI > ... m as an attribute change.
  o.modifyOtherKeys = !linuxConsole;
  // The first variable that is not empty decides alone; a later one is not consulted even if it
  // names UTF-8.
  std::string locale = getenv("LC_ALL");
  if (locale.empty()) locale = getenv("LC_CTYPE");
  if (locale.empty()) locale = getenv("LANG");
  o.asciiOnly = !upperContains(locale, "UTF-8") && !upperContains(locale, "UTF8");

  // Values other than exactly 0 or 1 leave the setting as it was.
  auto flag = [&](const char* name, bool& value) {
    std::string v = getenv(name);
    if (v == "0") value = false;
    if (v == "1") value = true;
  };
  std::string colors = getenv("LX_TERM_COLORS");
  if (colors == "8") o.depth = ColorDepth::k8;
  if (colors == "16") o.depth = ColorDepth::k16;
  flag("LX_TERM_ASCII", o.asciiOnly);
  flag("LX_TERM_MOUSE", o.mouse);
  flag("LX_TERM_KITTY", o.kitty);
  flag("LX_TERM_MODIFYOTHERKEYS", o.modifyOtherKeys);
  flag("LX_TERM_KEYPAD", o.keypad);
  flag("LX_TERM_SIXEL", o.sixel);
  flag("LX_TERM_ALTSCREEN", o.altScreen);
  std::string esc = getenv("LX_TERM_ESC_MS");
  if (!esc.empty()) {
    char* end = nullptr;
    long ms = std::strtol(esc.c_str(), &end, 10);
    // The whole string must be a number from 0 to 5000. "50ms" stops at the m and keeps the
    // default, as does a number too large for long.
    if (end && *end == '\0' && ms >= 0 && ms <= 5000) o.escTimeout = std::chrono::milliseconds(ms);
  }
  return o;
}

TerminalOptions optionsFromEnvironment() {
  return optionsFrom([](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  });
}

}  // namespace lx::term
