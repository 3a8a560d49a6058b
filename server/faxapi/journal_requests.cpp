// Requests on the journals: entry numbers, list lines, entry records, delete, cancel,
// pause, forward and the change stamp.
#include <ctime>

#include "server/faxapi/call.h"
#include "server/faxapi/fax_api.h"

namespace lx::faxapi {
namespace {

bool isJournal(uint16_t kind) {
  return kind == api::kJobList || kind == api::kSendJournal || kind == api::kReceiveJournal;
}

}  // namespace

void FaxApi::journalRequest(Call& call) {
  const api::FaxPacket& rq = call.request;
  uint16_t function = rq.function();
  // The client sends the stamp it knows as position; status 1 tells it that the journals have
  // changed since, and the reply carries the current stamp for its next question.
  if (function == 89) {
    uint32_t now = journals_.stamp();
    call.reply.setStatus(rq.position() != now ? 1 : 0);
    call.reply.setNext(now);
    return;
  }
  if (function == 70) {
    auto sent = call.requestRecord<api::JournalEntry>();
    // Forwarding starts from an entry the caller may see, so a number outside the caller's view
    // ends the request here.
    auto source = visibleEntry(call, sent.kind(), sent.entryNumber());
    if (!source) return;
    // Only the new destination comes from the client; the fax file is the stored one.
    JournalRow job;
    job.kind = api::kJobList;
    job.owner = call.caller.userId;
    job.final = false;
    job.created = std::time(nullptr);
    job.entry.setOwner(call.caller.userId);
    job.entry.setNumber(sent.number());
    job.entry.setFaxFile(source->entry.faxFile());
    job.entry.setPages(source->entry.pages());
    job.entry.setReference(source->entry.reference());
    if (journals_.add(job) == 0) call.fail(kStatusFailed);
    return;
  }
  // Functions 9 and 11 work on the job list whatever the subfunction says; the others name their
  // journal in it.
  uint16_t kind = function == 9 || function == 11 ? uint16_t{api::kJobList} : rq.subFunction();
  if (!isJournal(kind)) return call.fail(kStatusBadRequest);
  if (function == 32) {
    NumberPage page = journals_.numbers(
        kind, rq.filter(), visibility(call.caller, kind, rq.filter() & api::kFilterAllUsers),
        rq.position());
    api::ByteRecord<api::kDataMax> area;
    // Numbers are packed as 16-bit values, number i at byte 2*i, so a full page of 256 takes 512
    // bytes.
    for (size_t i = 0; i < page.numbers.size(); ++i) area.setU16(2 * i, page.numbers[i]);
    call.setData(area.data(), 2 * page.numbers.size());
    call.reply.setCount(static_cast<uint16_t>(page.numbers.size()));
    call.reply.setResult32(page.total);
    call.reply.setNext(page.next);
    return;
  }
  // Function 31 uses the low 16 bits of the position only: 0x00020005 asks for entry 5.
  uint32_t number = function == 31 ? (rq.position() & 0xFFFF) : rq.position();
  auto row = visibleEntry(call, kind, number);
  if (!row) return;
  switch (function) {
    case 7:
      return call.setData(row->entry);
    case 31:
      return call.setData(row->line);
    case 8:
    case 9:
      // Deleting only marks the row. It keeps its number and can still be listed with the deleted
      // filter.
      row->deleted = true;
      row->entry.setFlags(row->entry.flags() & ~uint16_t{api::kJobActive});
      return journals_.update(*row);
    default: {  // 11: pause or resume a waiting job
      if (row->deleted) return call.fail(kStatusFailed);
      // The flag is toggled, so the same request pauses a job and resumes it.
      row->entry.setFlags(row->entry.flags() ^ api::kJobPaused);
      journals_.update(*row);
      return;
    }
  }
}

}  // namespace lx::faxapi
