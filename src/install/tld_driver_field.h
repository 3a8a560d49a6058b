// The directory field of an INDEX.TL entry: the driver directory, the AIO mark "#" and
// the OEM disk marker.
#pragma once

#include <string>
#include <string_view>

namespace lx::install {

inline constexpr std::string_view kOemMarker = "*OEM*";

struct DriverField {
  std::string directory;  // "\" + the field before "#", blanks removed, + "\"
  bool aio = false;       // the field carried "#"
  bool oem = false;       // the field is "*OEM*"
};

DriverField ParseDriverField(std::string_view field);

}  // namespace lx::install
