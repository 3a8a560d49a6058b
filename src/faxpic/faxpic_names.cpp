#include "faxpic/faxpic_names.h"

namespace lx::faxpic {

namespace {

// Where the file name begins: after the last drive colon or directory separator. Dots in
// the directories of a path ("..\FAXE\SEITE") are not the name's.
size_t nameStart(std::string_view path) {
  size_t sep = path.find_last_of(":\\/");
  return sep == std::string_view::npos ? 0 : sep + 1;
}

size_t firstDotOfName(std::string_view path) {
  return path.find('.', nameStart(path));
}

std::string withDefaultExtension(std::string_view name, std::string_view ext) {
  std::string s(name);
  if (firstDotOfName(name) == std::string_view::npos) s += ext;
  return s;
}

}  // namespace

std::string sourceFileName(std::string_view arg) {
  return withDefaultExtension(arg, ".001");
}

std::string targetFileName(std::string_view source, std::string_view targetArg) {
  if (!targetArg.empty()) return withDefaultExtension(targetArg, ".PCX");
  size_t dot = firstDotOfName(source);
  std::string s(source.substr(0, dot == std::string_view::npos ? source.size() : dot + 1));
  if (dot == std::string_view::npos) s += '.';
  return s + "PCX";
}

}  // namespace lx::faxpic
