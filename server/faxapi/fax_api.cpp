/*
 * Turns each request packet into one reply. The bytes are copied into a packet, the reply header
 * is started, the echoed user id is checked, and dispatch picks a handler by function number.
 * Handlers write straight into the reply, so one that returns without touching it sends the bare
 * header as its answer. Rights and groups are asked of the directory at each check and not
 * remembered between requests. Handlers that touch a single journal entry go through visibleEntry,
 * which sets the failure status itself.
 */
#include "server/faxapi/fax_api.h"

#include <algorithm>
#include <ctime>

#include "server/core/volume_path.h"
#include "server/faxapi/call.h"
#include "server/faxapi/schema.h"

namespace lx::faxapi {
namespace {

void startReply(const api::FaxPacket& request, api::FaxPacket& reply, uint32_t userId) {
  // Must come first: it removes what an earlier reply left in the buffer.
  reply.clear();
  reply.setFunction(request.function());
  reply.setSubFunction(request.subFunction());
  reply.setRequestNumber(request.requestNumber());  // tells the client a late answer
  reply.setUserId(userId);
}

api::FaxPacket packetFrom(std::span<const uint8_t> bytes) {
  api::FaxPacket packet;
  // The caller hands the bytes after the IPX header; the rest of the packet stays zero.
  size_t count = std::min(bytes.size(), api::kPacketSize - api::kIpxHeaderSize);
  // Longer input is cut, so the copy cannot run past the packet.
  std::copy_n(bytes.begin(), count, packet.data() + api::kIpxHeaderSize);
  return packet;
}

}  // namespace

// A function not listed here has its echoed id checked, new ones included.
bool echoesUserId(uint16_t function) {
  switch (function) {
    case 7:
    case 23:
    case 40:
    case 43:
    case 44:
    case 60:
    case 81:
      return false;
    default:
      return true;
  }
}

FaxApi::FaxApi(server::Store& store, Directory& directory, FaxApiConfig config)
    : store_(store),
      directory_(directory),
      config_(std::move(config)),
      journals_(store),
      phoneBooks_(store),
      service_(store) {
  // Runs after the member stores are constructed, so on a new store their constructors cannot
  // count on the tables.
  createSchema(store_);
}

void FaxApi::refuse(std::span<const uint8_t> request, api::FaxPacket& reply) {
  api::FaxPacket packet = packetFrom(request);
  startReply(packet, reply, 0);
  reply.setStatus(kStatusNotLoggedIn);
}

void FaxApi::handle(const Caller& caller, std::span<const uint8_t> bytes, api::FaxPacket& reply) {
  api::FaxPacket request = packetFrom(bytes);
  startReply(request, reply, caller.userId);
  Call call{caller, request, reply};
  // Function 1 may carry 0, as the client has had no reply yet to learn its id from.
  bool echoOk =
      request.userId() == caller.userId || (request.function() == 1 && request.userId() == 0);
  if (echoesUserId(request.function()) && !echoOk) {
    call.fail(kStatusUserMismatch);
    return;
  }
  try {
    // Store errors become a failed reply; other exceptions pass on to the caller of handle.
    dispatch(call);
  } catch (const server::StoreError&) {
    call.fail(kStatusFailed);
  }
}

void FaxApi::dispatch(Call& call) {
  switch (call.request.function()) {
    case 1:
    case 2:
      return;  // sessions are opened and closed by the socket service
    case 7:
    case 8:
    case 9:
    case 11:
    case 31:
    case 32:
    case 70:
    case 89:
      return journalRequest(call);
    case 12:
    case 85:
    case 86:
    case 51:
    case 52:
      return distributionRequest(call);
    case 21:
    case 23:
    case 24:
    case 55:
    case 100:
      return fileRequest(call);
    case 40:
    case 42:
    case 43:
    case 44:
    case 46:
    case 50:
      return phoneBookRequest(call);
    case 58:
    case 59:
      return printRequest(call);
    case 60:
      return consoleRequest(call);
    case 80:
    case 81:
    case 82:
    case 87:
      return userRequest(call);
    default:
      return call.fail(kStatusBadRequest);
  }
}

uint16_t FaxApi::rightsOf(const Caller& caller) {
  return directory_.rights(caller.userId);
}

Visibility FaxApi::visibility(const Caller& caller, uint16_t kind, bool allUsers) {
  Visibility who;
  uint16_t rights = rightsOf(caller);
  // Asking for all users has an effect only with the console right.
  who.allUsers = allUsers && (rights & api::kRightConsole);
  // User 7 in groups 3 and 5 gets the owners 7, 3, 5, plus 0 for received faxes if a distributor.
  who.owners.push_back(caller.userId);
  for (uint32_t group : directory_.groupsOf(caller.userId)) who.owners.push_back(group);
  // Received faxes that nobody was assigned are the distributors' to hand out.
  if (kind == api::kReceiveJournal && (rights & api::kRightDistribute)) who.owners.push_back(0);
  return who;
}

std::optional<JournalRow> FaxApi::visibleEntry(Call& call, uint16_t kind, uint32_t number) {
  auto row = journals_.find(kind, number);
  if (!row) {
    call.fail(kStatusFailed);
    return std::nullopt;
  }
  // Passing true lets console operators reach any entry; others remain bound to their owner list.
  if (!visibleTo(*row, visibility(call.caller, kind, true))) {
    call.fail(kStatusDenied);
    return std::nullopt;
  }
  return row;
}

bool FaxApi::mayUseBook(const Caller& caller, uint32_t book) {
  // A user's own book has the user id as its number.
  return book == caller.userId || phoneBooks_.isSharedBook(book);
}

void FaxApi::userRequest(Call& call) {
  switch (call.request.function()) {
    case 80:
      // The header already carries the user id, so nothing is added.
      return;
    case 81: {
      api::ByteRecord<api::kUserNameReplySize> name;
      name.setPstr(0, 47, call.caller.userName);
      return call.setData(name);
    }
    case 82: {
      uint32_t id = call.request.object();
      std::optional<std::string> text;
      // The first match wins: the caller, then shared books, then users and groups.
      if (id == call.caller.userId) text = call.caller.userName;
      if (!text) text = phoneBooks_.sharedBookName(id);
      if (!text) text = directory_.objectName(id);
      api::ByteRecord<api::kBookNameReplySize> name;
      name.setPstr(0, 80, text.value_or("\x02"));
      // Set without fail() because this reply carries data along with its failure status.
      if (!text) call.reply.setStatus(kStatusFailed);
      return call.setData(name);
    }
    default: {  // 87
      api::ByteRecord<2> word;
      word.setU16(0, rightsOf(call.caller));
      return call.setData(word);
    }
  }
}

std::string FaxApi::volumePath(std::string_view relative) const {
  return server::volumeForm(config_.serverName, relative);
}

}  // namespace lx::faxapi
