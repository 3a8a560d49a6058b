/*
 * Turns the text of finished job files into job list entries. takeJobFiles walks the reservations,
 * waits until a reserved file exists and has settled, has parseJobHeader read its leading "@@"
 * lines, and adds one journal row per recipient. Adding the rows and releasing the reservation
 * share one transaction, because the reservation is what marks a file as still to be taken.
 */
#include "server/faxapi/job_intake.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace lx::faxapi {
namespace {

std::string trimmedRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
  return text;
}

bool startsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

JobHeader parseJobHeader(const std::string& text) {
  JobHeader header;
  std::string reference;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    line = trimmedRight(line);
    // The length check keeps "@@@" from counting as both opening and closing mark. "@@NUMMER 123
    // @@" gives the content "NUMMER 123 ".
    if (line.size() < 4 || !startsWith(line, "@@") || line.compare(line.size() - 2, 2, "@@"))
      break;  // the body starts
    std::string content = line.substr(2, line.size() - 4);
    if (startsWith(content, "NUMMERNLISTE ")) {
      std::string rest = content.substr(13);
      // "123 |A7" splits at 3 into number "123" and reference "A7"; without a bar the whole rest
      // is the number.
      size_t bar = rest.find(" |");
      header.recipients.push_back({trimmedRight(rest.substr(0, bar)),
                                   bar == std::string::npos ? "" : rest.substr(bar + 2)});
    } else if (startsWith(content, "NUMMER ")) {
      header.recipients.push_back({trimmedRight(content.substr(7)), ""});
    } else if (startsWith(content, "RND ")) {
      header.recipients.push_back({content.substr(4), "RND"});
    } else if (startsWith(content, "REF ")) {
      reference = content.substr(4);
    } else if (startsWith(content, "TERMIN ")) {
      header.scheduled = true;
    } else if (startsWith(content, "IMAGE ")) {
      header.image = content.substr(6);
    }
  }
  if (header.recipients.empty()) header.recipients.push_back({"", ""});
  // Filled in after the loop, so a REF line also serves numbers above it; the last REF wins, and
  // RND recipients keep "RND".
  for (auto& r : header.recipients)
    if (r.reference.empty()) r.reference = reference;
  return header;
}

void takeJobFiles(server::Store& store, ServiceStore& service, JournalStore& journals, int64_t now,
                  const std::function<std::string(const std::string&)>& jobPath,
                  const std::function<std::filesystem::path(const std::string&)>& hostPath) {
  for (const Reservation& reservation : service.reservations()) {
    std::filesystem::path file = hostPath(reservation.name);
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
      // A reservation whose file is still absent after 24 hours is given up; a younger one waits
      // for the next pass.
      if (now - reservation.reserved > 24 * 3600) {
        server::Transaction tx(store);
        service.release(reservation.name);
        tx.commit();
      }
      continue;
    }
    if (info.st_size == 0 || now - info.st_mtime < kJobFileSettleSeconds) continue;
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    JobHeader header = parseJobHeader(text);
    server::Transaction tx(store);
    for (const JobRecipient& recipient : header.recipients) {
      JournalRow job;
      job.kind = api::kJobList;
      job.owner = reservation.owner;
      job.final = false;
      job.created = now;
      job.entry.setNumber(recipient.number);
      job.entry.setReference(recipient.reference);
      job.entry.setFaxFile(header.image.empty() ? jobPath(reservation.name) : header.image);
      if (header.scheduled) job.entry.setFlags(api::kJobScheduled);
      journals.add(job);
    }
    service.release(reservation.name);
    tx.commit();
  }
}

}  // namespace lx::faxapi
