// Requests on phone books: count, read, add, update, find, delete and the list of the
// shared books.
#include "server/faxapi/call.h"
#include "server/faxapi/fax_api.h"

namespace lx::faxapi {

// Function 50 lists the shared books and is answered before the access check, as it names no book
// to open. Each other function must first pass mayUseBook for the book in the request.
void FaxApi::phoneBookRequest(Call& call) {
  const api::FaxPacket& rq = call.request;
  if (rq.function() == 50) {
    auto scan = call.requestRecord<api::ScanRecord>();
    // The client walks the books by sending back the last id it got; an answer with kNoObject and
    // the end flag closes the walk.
    auto next = phoneBooks_.nextSharedBook(scan.objectId());
    scan.clear();
    if (next) {
      scan.setObjectId(next->first);
      scan.setName(next->second);
    } else {
      scan.setObjectId(api::kNoObject);
      scan.setEndFlag(1);
    }
    return call.setData(scan);
  }
  uint32_t book = rq.object();
  if (!mayUseBook(call.caller, book)) return call.fail(kStatusDenied);
  switch (rq.function()) {
    case 40:
      call.reply.setCount(phoneBooks_.count(book));
      return;
    case 42: {
      // The position is an index in name order, not an entry id, so it can shift when entries are
      // added, renamed or removed.
      auto entry = phoneBooks_.at(book, static_cast<uint16_t>(rq.position()));
      if (!entry) return call.fail(kStatusFailed);
      return call.setData(*entry);
    }
    case 43:
    case 44: {
      auto entry = call.requestRecord<api::PhoneBookEntry>();
      auto index =
          rq.function() == 44 ? phoneBooks_.add(book, entry) : phoneBooks_.update(book, entry);
      if (!index) return call.fail(kStatusFailed);
      call.reply.setNext(*index);
      return;
    }
    default: {  // 46
      auto key = call.requestRecord<api::PhoneBookEntry>();
      // Subfunction 0 finds by name and 1 removes; a removal answers with the record that was
      // removed.
      if (rq.subFunction() > 1) return call.fail(kStatusBadRequest);
      auto found = rq.subFunction() == 0 ? phoneBooks_.findByName(book, key.name())
                                         : phoneBooks_.remove(book, key);
      if (found) return call.setData(*found);
      // Not found: the key comes back without a number.
      key.setNumber("");
      call.setData(key);
      call.reply.setStatus(kStatusFailed);
      return;
    }
  }
}

}  // namespace lx::faxapi
