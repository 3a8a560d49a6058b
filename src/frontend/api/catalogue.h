// The fax server requests: one function per request. Every function writes its header
// fields into the one request buffer of the connection, leaves the others as the
// previous request left them, runs the transaction and reads the one reply buffer.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "frontend/api/packet.h"
#include "frontend/api/records.h"

namespace lx::api {

using PathBuffer = std::array<uint8_t, kPathBufferSize>;

bool OpenSession();
void CloseSession();

void ReadEntryRecord(uint16_t kind, uint32_t entryNumber, JournalEntry& entry);
void DeleteEntry(uint16_t kind, uint32_t entryNumber);
void CancelJob(uint32_t entryNumber);
uint16_t PauseJob(uint32_t entryNumber);
void DistributeEntry(uint16_t kind, uint32_t entryNumber, const DistributionRecord& record);

// Request 21: sends the buffer that request 23 filled and receives the job file path
// in it; returns reply +25.
uint32_t ReserveJobFile(PathBuffer& buffer);
void GetJobFilePath(PathBuffer& buffer);
void GetServerDirectory(uint16_t which, PathBuffer& buffer);
inline constexpr uint16_t kBroadcastListDirectory = 11;
inline constexpr uint16_t kCoverPageDirectory = 12;

void ReadListLine(uint16_t kind, uint32_t entryNumber, JournalListRecord& line);

struct EntryNumbersReply {
  uint16_t count = 0;  // entry numbers in this reply
  uint32_t total = 0;  // entries matching the filter
};
// Request 32: fills `numbers` (up to 256) and advances `cursor`.
EntryNumbersReply ReadEntryNumbers(uint16_t kind, uint16_t filter, uint32_t& cursor,
                                   std::span<uint16_t, kDataMax / 2> numbers);

uint16_t CountPhoneBookEntries(uint32_t bookId);
void ReadPhoneBookEntry(uint32_t bookId, uint16_t index, PhoneBookEntry& entry);
uint16_t UpdatePhoneBookEntry(uint32_t bookId, const PhoneBookEntry& entry);
uint16_t AddPhoneBookEntry(uint32_t bookId, const PhoneBookEntry& entry);
void FindPhoneBookEntry(uint32_t bookId, PhoneBookEntry& entry);
void DeletePhoneBookEntry(uint32_t bookId, PhoneBookEntry& entry);

void NextPhoneBook(ScanRecord& scan);
void NextBracketedTarget(ScanRecord& scan);
void NextPlainTarget(ScanRecord& scan);

// Request 55: the names as one zero-terminated text separated by LF; advances `cursor`.
std::string ReadAttachmentNames(uint32_t& cursor);
// Request 58: up to 13 filter records in `buffer`; returns their count.
uint16_t ReadPrinterFilters(uint32_t& cursor, std::array<uint8_t, kFilterReplySize>& buffer);
void PrintWithFilter(uint16_t filterNumber, const JournalEntry& entry);

struct ConsoleReply {
  uint16_t length = 0;  // bytes of screen text copied
  uint8_t status = 0;
  uint8_t cursorColumn = 0;
  uint8_t cursorLine = 0;
};
inline constexpr uint8_t kConsoleEnd = 1;
inline constexpr uint8_t kConsoleCursorVisible = 4;
ConsoleReply ConsoleExchange(uint16_t block, uint16_t keyWord,
                             std::array<uint8_t, kConsoleBlockSize>& screen);

void ForwardEntry(const JournalEntry& entry);
uint32_t GetUserId();
struct WhoAmIReply {
  uint32_t userId = 0;
  std::string name;
};
WhoAmIReply WhoAmI();
std::string GetPhoneBookName(uint32_t bookId);
void StoreDistributionRule(const DistributionRecord& record);
void LookupDistributionRule(const JournalEntry& entry, DistributionRecord& record);
uint16_t GetUserRights();
// Request 89: true when the journal changed since `stamp`; `stamp` becomes the new one.
bool PollJournalChange(uint32_t& stamp);
std::string DisplayFileName(uint16_t width, std::string_view fileName);

// The user id as 8 upper-case hexadecimal digits (per-user file names).
std::string UserIdText(uint32_t userId);

}  // namespace lx::api
