/*
 * Cuts the field at its first "#", trims the blanks and builds the path from what is left.
 */
#include "install/tld_driver_field.h"

namespace lx::install {

namespace {

std::string_view TrimBlanks(std::string_view s) {
  size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

DriverField ParseDriverField(std::string_view field) {
  DriverField result;
  size_t mark = field.find('#');
  if (mark != std::string_view::npos) {
    result.aio = true;
    field = field.substr(0, mark);
  }
  // Trimming follows the cut, so " ABC #1" gives "ABC" and the directory \ABC\, with aio set.
  std::string_view bare = TrimBlanks(field);
  result.oem = bare == kOemMarker;
  result.directory = "\\" + std::string(bare) + "\\";
  return result;
}

}  // namespace lx::install
