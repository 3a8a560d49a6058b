// Fax pages from a PBM picture (P1 or P4): rows become fax lines, cut or padded with
// white to 1728 pixels, a new page after every 1143 rows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/jobs/text_pages.h"

namespace lx::jobs {

// The pages, or nothing (with `error`) when the bytes are no PBM picture.
std::optional<std::vector<PageBitmap>> pbmPages(std::string_view bytes, std::string& error);

}  // namespace lx::jobs
