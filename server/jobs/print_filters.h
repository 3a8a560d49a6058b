// Printer filters: a fax's page files turned into a printable file. The PDF filter embeds
// each page's MH data unchanged as a CCITT fax image (one page per fax page, 8 inches
// wide); the PCX filter writes each page as the PCX picture of faxpic.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "server/jobs/page_file.h"

namespace lx::jobs {

// The PDF document for the pages, in order.
std::vector<uint8_t> pdfDocument(const std::vector<PageData>& pages);

enum class FilterKind { Pdf, Pcx };

struct FilterResult {
  std::vector<std::filesystem::path> files;  // written
  std::string error;                         // empty on success
};

// Runs a filter over the pages of fax `fax` and writes its output into `outDir` under
// names made from `base` (at most 6 characters): base.PDF, or base01.PCX, base02.PCX, ...
FilterResult runFilter(FilterKind kind, const std::filesystem::path& fax,
                       const std::filesystem::path& outDir, const std::string& base);

}  // namespace lx::jobs
