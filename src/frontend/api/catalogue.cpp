/*
 * Wraps the fax server's numbered functions as plain calls. Apart from UserIdText, which only
 * formats a number, each public call fills the connection's one request packet, runs a single
 * Transact and takes its results from the one reply packet. Results therefore have to be copied
 * out before the next call, and calls must not overlap. The reply also carries state forward: many
 * requests send back the user id found in the previous reply. List calls hand a cursor to the
 * server and store the one it returns.
 */
#include "frontend/api/catalogue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frontend/api/connection.h"

namespace lx::api {
namespace {

FaxPacket& request() {
  return connection().request;
}
const FaxPacket& reply() {
  return connection().reply;
}

// Sets these two fields and no others; whatever else a function depends on, the caller has to set
// before Transact.
void begin(uint16_t function, uint16_t subFunction) {
  request().setFunction(function);
  request().setSubFunction(subFunction);
}
void writeFlag() {
  request().setFlag(1);
}
void echoUserId() {
  // Must run before Transact, while the reply still holds the id from the previous exchange.
  request().setUserId(reply().userId());
}
// The count is not capped here as it is in copyReply, so callers must keep it within the packet's
// data area.
void sendData(const uint8_t* bytes, size_t count) {
  std::memcpy(request().payload(), bytes, count);
}
template <size_t N>
void sendRecord(const ByteRecord<N>& record) {
  sendData(record.data(), N);
}
// Copies `count` bytes of the reply data area, never more than the area holds.
void copyReply(uint8_t* target, size_t count) {
  std::memcpy(target, reply().payload(), std::min(count, kDataMax));
}
// Copies as many bytes as reply +32 gives, at most `capacity`.
size_t copyReplyLength(uint8_t* target, size_t capacity) {
  // A reply shorter than the target leaves the target's remaining bytes as they were, so callers
  // that reuse a record keep old bytes there.
  size_t count = std::min<size_t>(reply().length(), capacity);
  copyReply(target, count);
  return count;
}
template <size_t N>
void receiveRecord(ByteRecord<N>& record) {
  copyReply(record.data(), N);
}
std::string lengthPrefixed(size_t fieldSize) {
  ByteRecord<kDataMax> area;
  copyReply(area.data(), fieldSize);
  // The field size includes the length byte in front, so the text can take one byte less.
  return area.pstr(0, fieldSize - 1);
}

}  // namespace

bool OpenSession() {
  begin(1, 0);
  request().setStart(0);
  request().setLength(0);
  echoUserId();
  Transact();
  // Only a reply of exactly two data bytes changes the connection: they replace bytes 10 and 11 of
  // the server address, and the socket is prepared after that with the new address in place.
  if (reply().length() == 2) {
    auto& address = connection().serverAddress;
    address[10] = reply().payload()[0];
    address[11] = reply().payload()[1];
    PrepareSocket();
  }
  return true;
}

void CloseSession() {
  begin(2, 0);
  request().setStart(0);
  request().setLength(0);
  echoUserId();
  Transact();
}

void ReadEntryRecord(uint16_t kind, uint32_t entryNumber, JournalEntry& entry) {
  begin(7, kind);
  request().setPosition(entryNumber);
  Transact();
  copyReplyLength(entry.data(), JournalEntry::kSize);
}

namespace {
// Prepares the request but does not send it, so that callers such as PauseJob and DistributeEntry
// can still add data before Transact.
void entryCommand(uint16_t function, uint16_t kind, uint32_t entryNumber) {
  begin(function, kind);
  request().setPosition(entryNumber);
  writeFlag();
  echoUserId();
}
}  // namespace

void DeleteEntry(uint16_t kind, uint32_t entryNumber) {
  entryCommand(8, kind, entryNumber);
  Transact();
}

void CancelJob(uint32_t entryNumber) {
  entryCommand(9, kJobList, entryNumber);
  Transact();
}

uint16_t PauseJob(uint32_t entryNumber) {
  entryCommand(11, kJobList, entryNumber);
  ByteRecord<8> data;
  data.setU32(0, 0xFFFFFFFF);
  data.setU32(4, 32);
  sendRecord(data);
  Transact();
  // The server's status is handed on uninterpreted; the caller has to judge it.
  return reply().status();
}

void DistributeEntry(uint16_t kind, uint32_t entryNumber, const DistributionRecord& record) {
  entryCommand(12, kind, entryNumber);
  sendRecord(record);
  Transact();
}

uint32_t ReserveJobFile(PathBuffer& buffer) {
  begin(21, 0);
  writeFlag();
  echoUserId();
  // The buffer serves both ways: its contents go out with the request and are then overwritten by
  // the reply, while the return value comes from a separate reply field.
  sendData(buffer.data(), buffer.size());
  Transact();
  copyReply(buffer.data(), buffer.size());
  return reply().next();
}

void GetJobFilePath(PathBuffer& buffer) {
  begin(23, 0);
  writeFlag();
  Transact();
  copyReply(buffer.data(), buffer.size());
}

void GetServerDirectory(uint16_t which, PathBuffer& buffer) {
  begin(24, which);
  writeFlag();
  echoUserId();
  sendData(buffer.data(), buffer.size());
  Transact();
  copyReply(buffer.data(), buffer.size());
}

void ReadListLine(uint16_t kind, uint32_t entryNumber, JournalListRecord& line) {
  begin(31, kind);
  // Only the low 16 bits of the entry number are sent, so 12345h goes out as 2345h;
  // ReadEntryRecord sends all 32.
  request().setPosition(entryNumber & 0xFFFF);
  request().setLength(0);
  writeFlag();
  echoUserId();
  Transact();
  copyReplyLength(line.data(), JournalListRecord::kSize);
}

EntryNumbersReply ReadEntryNumbers(uint16_t kind, uint16_t filter, uint32_t& cursor,
                                   std::span<uint16_t, kDataMax / 2> numbers) {
  begin(32, kind);
  request().setFilter(filter);
  // The cursor goes out in two fields, start and position, and is replaced below by the reply's
  // next value, ready for the following call.
  request().setStart(cursor);
  request().setPosition(cursor);
  request().setLength(0);
  echoUserId();
  Transact();
  ByteRecord<kDataMax> area;
  copyReplyLength(area.data(), kDataMax);
  EntryNumbersReply result{reply().count(), reply().result32()};
  // The count returned is the server's own and may exceed the span; only the numbers that fit are
  // stored, so callers must bound their loop by the span's size too. Number i lies in bytes 2i and
  // 2i + 1, so number 3 is read from bytes 6 and 7.
  size_t stored = std::min<size_t>(result.count, numbers.size());
  for (size_t i = 0; i < stored; ++i) numbers[i] = area.u16(2 * i);
  cursor = reply().next();
  return result;
}

uint16_t CountPhoneBookEntries(uint32_t bookId) {
  begin(40, kPhoneBookKind);
  request().setObject(bookId);
  Transact();
  return reply().count();
}

void ReadPhoneBookEntry(uint32_t bookId, uint16_t index, PhoneBookEntry& entry) {
  begin(42, kPhoneBookKind);
  request().setObject(bookId);
  request().setPosition(index);
  writeFlag();
  echoUserId();
  Transact();
  copyReplyLength(entry.data(), PhoneBookEntry::kSize);
}

namespace {
uint16_t storePhoneBookEntry(uint16_t function, uint32_t bookId, const PhoneBookEntry& entry) {
  begin(function, kPhoneBookKind);
  request().setObject(bookId);
  writeFlag();
  // The block is as large as the data area, so sending it overwrites the whole payload and nothing
  // from an earlier request remains behind the entry.
  ByteRecord<kDataMax> block;
  block.copyFrom(entry.data(), PhoneBookEntry::kSize);
  sendRecord(block);
  Transact();
  return static_cast<uint16_t>(reply().next());
}

// Finding and deleting share function 46 and differ in the sub-function. The entry is sent as the
// key and then overwritten by the reply in both cases, so a caller that still needs the key must
// keep a copy.
void phoneBookKeyRequest(uint16_t subFunction, uint32_t bookId, PhoneBookEntry& entry) {
  begin(46, subFunction);
  request().setObject(bookId);
  writeFlag();
  echoUserId();
  sendRecord(entry);
  Transact();
  receiveRecord(entry);
}

// The caller sets the function first. The record goes out and comes back in the same object, so
// passing it in again sends the server's last answer and thereby carries the scan's state.
void scanRequest(ScanRecord& scan) {
  writeFlag();
  echoUserId();
  sendRecord(scan);
  Transact();
  receiveRecord(scan);
}
}  // namespace

uint16_t UpdatePhoneBookEntry(uint32_t bookId, const PhoneBookEntry& entry) {
  return storePhoneBookEntry(43, bookId, entry);
}

uint16_t AddPhoneBookEntry(uint32_t bookId, const PhoneBookEntry& entry) {
  return storePhoneBookEntry(44, bookId, entry);
}

void FindPhoneBookEntry(uint32_t bookId, PhoneBookEntry& entry) {
  phoneBookKeyRequest(0, bookId, entry);
}

void DeletePhoneBookEntry(uint32_t bookId, PhoneBookEntry& entry) {
  phoneBookKeyRequest(1, bookId, entry);
}

void NextPhoneBook(ScanRecord& scan) {
  request().setFunction(50);
  request().setLength(ScanRecord::kSize);
  scanRequest(scan);
}

void NextBracketedTarget(ScanRecord& scan) {
  begin(51, 0);
  scanRequest(scan);
}

void NextPlainTarget(ScanRecord& scan) {
  begin(52, 0);
  scanRequest(scan);
}

std::string ReadAttachmentNames(uint32_t& cursor) {
  begin(55, 0);
  request().setPosition(cursor);
  writeFlag();
  echoUserId();
  Transact();
  ByteRecord<kDataMax> area;
  copyReply(area.data(), kDataMax);
  // The cursor is replaced after every exchange; the names are taken as text up to the first zero
  // byte or the end of the area.
  cursor = reply().next();
  return area.zstr(0, kDataMax);
}

uint16_t ReadPrinterFilters(uint32_t& cursor, std::array<uint8_t, kFilterReplySize>& buffer) {
  begin(58, 0);
  request().setPosition(cursor);
  writeFlag();
  echoUserId();
  Transact();
  copyReply(buffer.data(), buffer.size());
  cursor = reply().next();
  // The count is capped at kFiltersPerReply even if the reply states more.
  return std::min<uint16_t>(reply().count(), kFiltersPerReply);
}

void PrintWithFilter(uint16_t filterNumber, const JournalEntry& entry) {
  begin(59, 0);
  // Filter numbers start at 0 here and at 1 in the request. Widening before the addition keeps
  // 65535 from wrapping to 0: it is sent as 65536.
  request().setPosition(static_cast<uint32_t>(filterNumber) + 1);
  writeFlag();
  echoUserId();
  sendRecord(entry);
  Transact();
}

ConsoleReply ConsoleExchange(uint16_t block, uint16_t keyWord,
                             std::array<uint8_t, kConsoleBlockSize>& screen) {
  begin(60, kPhoneBookKind);
  request().setPosition(block);
  request().setKey(keyWord);
  Transact();
  ConsoleReply result;
  result.length = static_cast<uint16_t>(copyReplyLength(screen.data(), screen.size()));
  // This reply uses the position field as separate bytes: status, then cursor column, then cursor
  // line. The screen data is in the payload, and length tells how many of its bytes are new.
  result.status = reply().u8(field::kPosition);
  result.cursorColumn = reply().u8(field::kPosition + 1);
  result.cursorLine = reply().u8(field::kPosition + 2);
  return result;
}

void ForwardEntry(const JournalEntry& entry) {
  begin(70, 0);
  writeFlag();
  echoUserId();
  sendRecord(entry);
  Transact();
}

uint32_t GetUserId() {
  begin(80, 0);
  writeFlag();
  echoUserId();
  Transact();
  return reply().userId();
}

WhoAmIReply WhoAmI() {
  begin(81, 0);
  writeFlag();
  // Sends 0 instead of the previous id. The id in this reply is then the one that the next
  // echoUserId passes on.
  request().setUserId(0);
  Transact();
  return {reply().userId(), lengthPrefixed(kUserNameReplySize)};
}

std::string GetPhoneBookName(uint32_t bookId) {
  begin(82, 0);
  request().setObject(bookId);
  writeFlag();
  echoUserId();
  Transact();
  return lengthPrefixed(kBookNameReplySize);
}

void StoreDistributionRule(const DistributionRecord& record) {
  begin(85, 0);
  writeFlag();
  echoUserId();
  sendRecord(record);
  Transact();
}

void LookupDistributionRule(const JournalEntry& entry, DistributionRecord& record) {
  begin(86, 0);
  writeFlag();
  echoUserId();
  // Only the leading part of the entry is sent, as many bytes as a distribution record has, so a
  // journal entry must be at least that long.
  sendData(entry.data(), DistributionRecord::kSize);
  Transact();
  receiveRecord(record);
}

uint16_t GetUserRights() {
  begin(87, 0);
  writeFlag();
  echoUserId();
  Transact();
  ByteRecord<2> word;
  copyReply(word.data(), 2);
  return word.u16(0);
}

bool PollJournalChange(uint32_t& stamp) {
  begin(89, 0);
  request().setPosition(stamp);
  writeFlag();
  echoUserId();
  Transact();
  // The stamp is updated whether or not a change is reported, so the caller should keep it and
  // pass it to the next poll.
  stamp = reply().next();
  return reply().status() != 0;
}

std::string DisplayFileName(uint16_t width, std::string_view fileName) {
  // The width travels as the sub-function; the name goes out and the shortened text comes back in
  // length-prefixed fields of the same size.
  begin(100, width);
  writeFlag();
  echoUserId();
  ByteRecord<kDisplayNameSize> area;
  area.setPstr(0, kDisplayNameSize - 1, fileName);
  sendRecord(area);
  Transact();
  return lengthPrefixed(kDisplayNameSize);
}

std::string UserIdText(uint32_t userId) {
  // Eight hexadecimal digits and the closing zero; 1A2Bh gives 00001A2B.
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(userId));
  return text;
}

}  // namespace lx::api
