// The install log's place: the server root followed by LUMAREX\SETUP.INF.
#pragma once

#include <string>

namespace lx::install {

// The log's DOS path; "" before a server has been chosen.
std::string LogPath();

}  // namespace lx::install
