// Received faxes: their page files and attachments on the volume, their owner by
// extension or by the distribution rules, and their receive journal entry.
#include <cstdio>
#include <fstream>

#include "server/jobs/job_engine.h"
#include "server/jobs/page_file.h"

namespace lx::jobs {

namespace fs = std::filesystem;

namespace {

// One record of the attachment directory (208 bytes).
struct AttachmentRecord : api::ByteRecord<208> {
  // Description, time stamp and file name adjoin: 4 + 51 = 55, 55 + 4 = 59. Widening one of them
  // would overwrite its neighbour.
  void setDescription(std::string_view t) { setZstr(4, 51, t); }
  void setTimeStamp(uint32_t v) { setU32(55, v); }
  void setFileName(std::string_view t) { setZstr(59, 13, t); }
  void setSize(uint32_t v) { setU32(77, v); }
};
// The records are written to the directory file as raw bytes, so a data member added to the struct
// would break its layout; this stops the build instead.
static_assert(sizeof(AttachmentRecord) == 208);

std::string numbered(const fs::path& base, int n) {
  char ext[8];
  std::snprintf(ext, sizeof ext, ".%03d", n);
  return base.string() + ext;
}

// Copies the attachments beside the fax: BF... .000 the directory, .001 ... the files.
bool writeAttachments(const fs::path& fax, const std::vector<IncomingAttachment>& attachments,
                      int64_t now, std::string& error) {
  std::string name = fax.filename().string();
  // Only the first two characters of the fax's name are exchanged, so the attachments keep the
  // rest of it and can be matched to their fax. The name must have at least two characters.
  fs::path base = fax.parent_path() / ("BF" + name.substr(2));
  std::ofstream directory(numbered(base, 0), std::ios::binary | std::ios::trunc);
  for (size_t i = 0; i < attachments.size(); ++i) {
    const IncomingAttachment& a = attachments[i];
    std::error_code ec;
    auto size = fs::file_size(a.source, ec);
    if (ec || !fs::copy_file(a.source, numbered(base, static_cast<int>(i + 1)),
                             fs::copy_options::overwrite_existing, ec)) {
      error = "attachment " + a.name + " cannot be copied";
      return false;
    }
    AttachmentRecord record;
    record.setDescription(a.description.empty() ? a.name : a.description);
    record.setTimeStamp(static_cast<uint32_t>(now));
    // The record keeps the attachment's own name, while the copy on disk is known only by its
    // number: the first record belongs to .001, the second to .002.
    record.setFileName(a.name);
    record.setSize(static_cast<uint32_t>(size));
    directory.write(reinterpret_cast<const char*>(record.data()), record.kSize);
  }
  // Flushing brings out errors of the buffered writes; a directory file that could not be opened
  // is noticed here too.
  if (!directory.flush()) {
    error = "attachment directory cannot be written";
    return false;
  }
  return true;
}

}  // namespace

// Returns the number of the new journal entry, or 0 with error set. The files are written first
// and the entry last, so an entry does not appear before its pages and attachments are in place.
uint32_t JobEngine::receive(const IncomingFax& fax, std::string& error) {
  int64_t now = hooks_.now();
  std::string name = nextFaxName(store_);
  std::string relative = std::string(kReceivedImageDir) + "\\" + name;
  fs::path host = hostPath(relative);
  // Ready page files take precedence: when both are given, the rendered pages are neither counted
  // nor written.
  size_t pages = fax.pageFiles.empty() ? fax.pages.size() : fax.pageFiles.size();
  if (pages == 0 || pages > 999) {
    error = "a received fax has 1 to 999 pages";
    return 0;
  }
  if (fax.pageFiles.empty()) {
    if (!writePages(host, fax.pages, fax.csid, now)) {
      error = "page files cannot be written";
      return 0;
    }
  } else {
    for (size_t i = 0; i < fax.pageFiles.size(); ++i) {
      std::error_code ec;
      fs::copy_file(fax.pageFiles[i], pagePath(host, static_cast<int>(i + 1)),
                    fs::copy_options::overwrite_existing, ec);
      if (ec) {
        error = "page " + fax.pageFiles[i].filename().string() + " cannot be copied";
        return 0;
      }
    }
  }
  if (!fax.attachments.empty() && !writeAttachments(host, fax.attachments, now, error)) return 0;
  // An owner named by the caller wins, then the rule for the CSID, and otherwise it stays 0. The
  // CSID is cut to the length a rule can hold before the lookup, which compares it exactly.
  uint32_t owner = 0;  // nobody's: for manual distribution
  if (fax.owner)
    owner = *fax.owner;
  else if (auto rule = service_.rule(fax.csid.substr(0, api::DistributionRecord::kCsidMax)))
    owner = rule->recipient();
  faxapi::JournalRow row;
  row.kind = api::kReceiveJournal;
  row.owner = owner;
  row.final = true;
  row.created = now;
  api::JournalEntry& e = row.entry;
  e.setOwner(owner);
  e.setNumber(fax.number);
  e.setCsid(fax.csid);
  e.setReference(fax.reference);
  e.setPages(static_cast<uint16_t>(pages));
  e.setLine(fax.line);
  e.setBaudRate(static_cast<uint16_t>(settings_.baudRate));
  // The journal gets the volume's form of the path, while the files above were written through the
  // host path; both come from the same relative name.
  e.setFaxFile(volumeForm(relative));
  if (!fax.attachments.empty()) e.setFlags(api::kFlagAttachments);
  server::Transaction tx(store_);
  uint32_t number = insertJournal(store_, row);
  tx.commit();
  if (number == 0) {
    error = "the receive journal is full";
    return 0;
  }
  // Sent after the commit, so nobody is told of a fax whose entry was not stored. The sender is
  // the CSID, or the number if there is none, cut to 24 characters.
  notify(owner, "Fax von " + (fax.csid.empty() ? fax.number : fax.csid).substr(0, 24) +
                    " empfangen, " + std::to_string(pages) + " S.");
  log("received fax " + name + " (" + std::to_string(pages) + " pages) for " +
      std::to_string(owner));
  return number;
}

}  // namespace lx::jobs
