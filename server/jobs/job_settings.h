// The job engine's settings, kept as "jobs.<name>" entries of the server's settings
// table (docs/jobs.md lists them). A missing or malformed entry keeps its default.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/store/store.h"

namespace lx::jobs {

struct JobSettings {
  int lines = 2;             // virtual fax lines, each sending one job at a time
  int dialSeconds = 5;       // from dialling to the connection (or its failure)
  int pageSeconds = 20;      // transmission time of one page
  int redialCount = 3;       // further attempts after a failed one
  int redialInterval = 300;  // seconds between attempts
  int cheapStart = 18 * 60;  // cost-optimised window, minutes after midnight
  int cheapEnd = 7 * 60;
  int tariff = 12;  // charges per started minute, in hundredths
  int baudRate = 9600;
  std::string csid = "+49 711 4711 0";             // this server's station identification
  std::string ownNumber = "07114711";              // numbers starting with it reach this server
  std::vector<std::string> busy = {"*0000"};       // patterns answered "busy"
  std::vector<std::string> noAnswer = {"*9999"};   // ... "no answer"
  std::vector<std::string> lineError = {"*6666"};  // ... a line error
  std::string font;                                // font file; empty: the default font
};

JobSettings loadJobSettings(server::Store& store);
// Stores one setting ("lines", "busy", ...); false for an unknown name.
bool storeJobSetting(server::Store& store, const std::string& name, const std::string& value);

}  // namespace lx::jobs
