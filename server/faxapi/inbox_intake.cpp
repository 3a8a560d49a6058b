/*
 * Enters received faxes, found as numbered page files in a directory, into the receive journal.
 * The search collects those whose pages have stopped changing, and the intake adds the ones not
 * yet marked as received. This code leaves the files in place, so the mark is what keeps the next
 * run from entering a fax twice.
 */
#include "server/faxapi/inbox_intake.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>

#include "server/faxapi/job_intake.h"

namespace lx::faxapi {
namespace {

// Lower-case names fail this test, and their faxes are passed over.
bool isBaseName(const std::string& name) {
  return !name.empty() && name.size() <= 8 &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) {
           return std::isupper(c) || std::isdigit(c) || c == '_' || c == '-';
         });
}

std::string pageName(const std::string& base, int page) {
  char ext[8];
  std::snprintf(ext, sizeof ext, ".%03d", page);
  return base + ext;
}

void readInfo(const std::filesystem::path& file, ReceivedFax& fax) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Splits at the first equals sign, so a value may contain more of them. A missing file yields
    // no lines and leaves the fields as they were.
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "CSID") fax.csid = value.substr(0, 44);
    if (key == "NUMBER") fax.number = value.substr(0, 44);
    if (key == "LINE") fax.line = static_cast<uint8_t>(std::atoi(value.c_str()));
  }
}

}  // namespace

std::vector<ReceivedFax> findReceivedFaxes(const std::filesystem::path& dir, int64_t now) {
  std::vector<ReceivedFax> faxes;
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(dir, ec)) {
    std::string file = item.path().filename().string();
    // Page 1 alone introduces a fax; the length test demands at least one character before the
    // extension.
    if (file.size() < 5 || file.compare(file.size() - 4, 4, ".001") != 0) continue;
    ReceivedFax fax;
    fax.name = file.substr(0, file.size() - 4);
    if (!isBaseName(fax.name)) continue;
    bool settled = true;
    struct stat info {};
    // Stops at the first missing number: without .003, a .004 is not counted. The limit keeps
    // extensions at three digits.
    while (fax.pages < 999 &&
           ::stat((dir / pageName(fax.name, fax.pages + 1)).c_str(), &info) == 0) {
      // One recently changed page holds back the whole fax until a later run.
      settled = settled && now - info.st_mtime >= kJobFileSettleSeconds;
      ++fax.pages;
    }
    if (!settled) continue;
    readInfo(dir / (fax.name + ".INF"), fax);
    faxes.push_back(fax);
  }
  // Directory order is unspecified; sorting makes the journal follow the names.
  std::sort(faxes.begin(), faxes.end(),
            [](const ReceivedFax& a, const ReceivedFax& b) { return a.name < b.name; });
  return faxes;
}

void takeReceivedFaxes(server::Store& store, JournalStore& journals, ServiceStore& service,
                       const std::filesystem::path& dir, int64_t now,
                       const std::function<std::string(const std::string&)>& faxPath) {
  for (const ReceivedFax& fax : findReceivedFaxes(dir, now)) {
    if (service.received(fax.name)) continue;
    JournalRow row;
    row.kind = api::kReceiveJournal;
    row.created = now;
    row.entry.setFaxFile(faxPath(fax.name));
    row.entry.setPages(fax.pages);
    row.entry.setCsid(fax.csid);
    row.entry.setNumber(fax.number);
    row.entry.setLine(fax.line);
    if (auto rule = fax.csid.empty() ? std::nullopt : service.rule(fax.csid.substr(0, 30)))
      row.owner = rule->recipient();
    // Entry and mark are committed together: an entry alone would be added again, a mark alone
    // would lose the fax. With one transaction per fax, a later error leaves earlier ones stored.
    server::Transaction tx(store);
    journals.add(row);
    service.markReceived(fax.name);
    tx.commit();
  }
}

}  // namespace lx::faxapi
