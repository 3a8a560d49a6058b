// Manual distribution: distribute an entry, store and look up rules, and the recipients
// (groups, then users) offered for it.
#include "server/faxapi/call.h"
#include "server/faxapi/fax_api.h"

namespace lx::faxapi {
namespace {

// The object after `after` (0xFFFFFFFF: the first one) of a list in ascending id order.
const DirectoryObject* nextObject(const std::vector<DirectoryObject>& objects, uint32_t after) {
  // Needs ascending ids: with 2, 5 and 9, after 5 comes 9, and after 4 comes 5, so an object
  // deleted between two requests does not break the scan.
  for (const DirectoryObject& object : objects)
    if (after == api::kNoObject || object.id > after) return &object;
  return nullptr;
}

}  // namespace

void FaxApi::distributionRequest(Call& call) {
  const api::FaxPacket& rq = call.request;
  uint16_t function = rq.function();
  // Every request of manual distribution, the target list and the rule proposal
  // included, belongs to users with the distribution right.
  if (!(rightsOf(call.caller) & api::kRightDistribute)) return call.fail(kStatusDenied);
  if (function == 51 || function == 52) {
    auto scan = call.requestRecord<api::ScanRecord>();
    // The list is read anew for each request; the id the client sends back is the scan's only
    // state.
    auto objects = function == 51 ? directory_.groups() : directory_.users();
    const DirectoryObject* next = nextObject(objects, scan.objectId());
    // The record still holds the request's bytes, which must not go back in the reply.
    scan.clear();
    if (next) {
      scan.setObjectId(next->id);
      scan.setName(next->name);
    } else {
      scan.setObjectId(api::kNoObject);
      scan.setEndFlag(1);
    }
    return call.setData(scan);
  }
  if (function == 86) {
    // The request holds the start of a journal entry, cut to the size of a distribution record.
    // Copying it into a JournalEntry lets csid() find the sender in that layout.
    auto head = call.requestRecord<api::ByteRecord<api::DistributionRecord::kSize>>();
    api::JournalEntry entry;
    entry.copyFrom(head.data(), head.kSize);
    api::DistributionRecord found;
    // With no matching rule the default record is returned and no failure status is set.
    if (auto rule = service_.rule(entry.csid().substr(0, api::DistributionRecord::kCsidMax)))
      found = *rule;
    return call.setData(found);
  }
  auto record = call.requestRecord<api::DistributionRecord>();
  // Holds for storing a rule and for distributing: the recipient must be an existing user or
  // group.
  if (!directory_.objectName(record.recipient())) return call.fail(kStatusFailed);
  if (function == 85) {
    // Intake looks up no rule for a fax without a CSID, so such a rule would never apply.
    if (record.csid().empty()) return call.fail(kStatusFailed);
    return service_.storeRule(record, call.caller.userId);
  }
  if (rq.subFunction() != api::kReceiveJournal) return call.fail(kStatusBadRequest);
  // On failure visibleEntry has already set the reply's status.
  auto row = visibleEntry(call, rq.subFunction(), rq.position());
  if (!row) return;
  // The owner is kept both in the row and inside the entry record; the two must agree.
  row->owner = record.recipient();
  row->entry.setOwner(record.recipient());
  journals_.update(*row);
}

void FaxApi::printRequest(Call& call) {
  const api::FaxPacket& rq = call.request;
  if (rq.function() == 58) {
    auto filters = service_.filters(rq.position(), api::kFiltersPerReply);
    api::ByteRecord<api::kFilterReplySize> area;
    for (size_t i = 0; i < filters.size(); ++i) {
      api::PrinterFilterRecord record;
      record.setFilterNumber(filters[i].number);
      record.setName(filters[i].name);
      std::memcpy(area.data() + i * record.kSize, record.data(), record.kSize);
    }
    call.setData(area);
    call.reply.setCount(static_cast<uint16_t>(filters.size()));
    // The next request continues here: position 10 with 4 filters returned gives 14.
    call.reply.setNext(rq.position() + static_cast<uint32_t>(filters.size()));
    return;
  }
  uint32_t position = rq.position();
  // Positions count from 1, filter numbers from 0. Zero would wrap in the subtraction, and 0x10000
  // is the highest position whose number, 0xFFFF, still fits 16 bits.
  if (position == 0 || position > 0x10000 || !service_.hasFilter(position - 1))
    return call.fail(kStatusFailed);
  auto entry = call.requestRecord<api::JournalEntry>();
  if (!visibleEntry(call, entry.kind(), entry.entryNumber())) return;
  service_.addPrintRequest(call.caller.userId, entry.kind(), entry.entryNumber(),
                           static_cast<uint16_t>(position - 1));
}

}  // namespace lx::faxapi
