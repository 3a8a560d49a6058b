// The service's resource files that a job names: broadcast lists (*.RND) and cover
// pages (*.CVP). Both are CP437 text whose first line is the title shown in the send
// dialogs ("@@; title" or plain text).
//
// Broadcast list: every further line names one recipient as "number|name" or as a bare
// number; empty lines and lines starting with ";" are skipped.
// Cover page: every further line is text of the cover page, with the fields
// @NUMMER@, @NAME@, @ABSENDER@, @DATUM@, @SEITEN@ and @REF@ filled in.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "server/jobs/job_file.h"

namespace lx::jobs {

struct BroadcastParse {
  std::vector<Recipient> recipients;
  std::string error;  // CP437; empty when the list is usable
};

BroadcastParse parseBroadcastList(std::string_view text);

// The cover page's lines after its title, every field replaced by its value.
std::vector<std::string> coverPageLines(std::string_view text,
                                        const std::map<std::string, std::string>& fields);

}  // namespace lx::jobs
