// Records that travel in the data area of fax API packets.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/api/byte_record.h"

namespace lx::api {

// Journal kinds: the sub-function of the journal requests.
enum JournalKind : uint16_t {
  // A request carries the kind in 16 bits but JournalEntry stores it in one byte, so a new value
  // has to stay below 256 to survive in both.
  kJobList = 9,
  kSendJournal = 10,
  kReceiveJournal = 11,
  kPhoneBookKind = 15,
};

// Journal filter bits of request 32.
enum JournalFilter : uint16_t {
  // One bit per condition, so filters combine with a bitwise or: kFilterFaulty | kFilterCorrect |
  // kFilterAllUsers gives 1 + 2 + 16 = 19.
  kFilterFaulty = 1,
  kFilterCorrect = 2,
  kFilterFinalOnly = 4,
  kFilterDeleted = 8,
  kFilterAllUsers = 16,
};

// User rights word of request 87.
enum UserRight : uint16_t {
  kRightDistribute = 2,
  kRightConsole = 4,
};

inline constexpr uint32_t kNoObject = 0xFFFFFFFF;

// One line of a journal list (request 31).
struct JournalListRecord : ByteRecord<273> {
  // The column maxima count characters only; the length byte in front takes one more. Column one
  // thus fills bytes 0 to 20, column two 21 to 41 and column three 42 to 72, right up to the send
  // status at 73. Raising a maximum without moving the later offsets would let a long text
  // overwrite its neighbour.
  static constexpr size_t kColumnMax = 20;
  static constexpr size_t kThirdColumnMax = 30;
  std::string column1() const { return pstr(0, kColumnMax); }
  void setColumn1(std::string_view t) { setPstr(0, kColumnMax, t); }
  std::string column2() const { return pstr(21, kColumnMax); }
  void setColumn2(std::string_view t) { setPstr(21, kColumnMax, t); }
  std::string column3() const { return pstr(42, kThirdColumnMax); }
  void setColumn3(std::string_view t) { setPstr(42, kThirdColumnMax, t); }
  uint8_t sendStatus() const { return u8(73); }
  void setSendStatus(uint8_t v) { setU8(73, v); }
  uint16_t jobFlags() const { return u16(74); }
  void setJobFlags(uint16_t v) { setU16(74, v); }
  uint8_t pages() const { return u8(76); }
  void setPages(uint8_t v) { setU8(76, v); }
  uint8_t line() const { return u8(77); }
  void setLine(uint8_t v) { setU8(77, v); }
  uint16_t receiveFlags() const { return u16(78); }
  void setReceiveFlags(uint16_t v) { setU16(78, v); }
};
// The size is part of the packet format, so a data member added to the record stops the build
// here. New fields belong in accessors over the existing bytes.
static_assert(sizeof(JournalListRecord) == 273);

// Job list flag bits of JournalListRecord::jobFlags.
enum JobFlag : uint16_t { kJobActive = 1, kJobPaused = 2, kJobScheduled = 0x20 };
// Entry and receive flag: the fax has file attachments.
inline constexpr uint16_t kFlagAttachments = 0x100;

// The full journal entry (request 7). The entry number and kind at 296 and 300 are
// the server's own: they let requests 59 and 70 name the entry they carry.
struct JournalEntry : ByteRecord<334> {
  // These are whole field widths, unlike the maxima of the length-prefixed texts, so a terminating
  // zero has to fit inside them. The offsets follow from that: 8 + 45 = 53 is the page count, 59 +
  // 45 = 104 the attempts, 105 + 121 = 226 the error class and 251 + 42 = 293 the charges.
  static constexpr size_t kNumberField = 45;
  static constexpr size_t kCsidField = 45;
  static constexpr size_t kFaxFileField = 121;
  static constexpr size_t kReferenceField = 42;
  uint16_t flags() const { return u16(2); }
  void setFlags(uint16_t v) { setU16(2, v); }
  uint32_t owner() const { return u32(4); }
  void setOwner(uint32_t v) { setU32(4, v); }
  std::string number() const { return zstr(8, kNumberField); }
  void setNumber(std::string_view t) { setZstr(8, kNumberField, t); }
  uint16_t pages() const { return u16(53); }
  void setPages(uint16_t v) { setU16(53, v); }
  std::string csid() const { return zstr(59, kCsidField); }
  void setCsid(std::string_view t) { setZstr(59, kCsidField, t); }
  uint8_t attempts() const { return u8(104); }
  void setAttempts(uint8_t v) { setU8(104, v); }
  std::string faxFile() const { return zstr(105, kFaxFileField); }
  void setFaxFile(std::string_view t) { setZstr(105, kFaxFileField, t); }
  uint8_t errorClass() const { return u8(226); }
  void setErrorClass(uint8_t v) { setU8(226, v); }
  // Starts at an odd offset; a struct of native integers would normally be padded here and miss
  // the server's layout, hence the byte accessors.
  uint16_t errorNumber() const { return u16(227); }
  void setErrorNumber(uint16_t v) { setU16(227, v); }
  uint16_t baudRate() const { return u16(237); }
  void setBaudRate(uint16_t v) { setU16(237, v); }
  uint8_t line() const { return u8(239); }
  void setLine(uint8_t v) { setU8(239, v); }
  uint16_t duration() const { return u16(244); }
  void setDuration(uint16_t v) { setU16(244, v); }
  std::string reference() const { return zstr(251, kReferenceField); }
  void setReference(std::string_view t) { setZstr(251, kReferenceField, t); }
  uint16_t charges() const { return u16(293); }
  void setCharges(uint16_t v) { setU16(293, v); }
  uint32_t entryNumber() const { return u32(296); }
  void setEntryNumber(uint32_t v) { setU32(296, v); }
  uint8_t kind() const { return u8(300); }
  void setKind(uint8_t v) { setU8(300, v); }
};
static_assert(sizeof(JournalEntry) == 334);

// One phone book entry (requests 42 to 46).
struct PhoneBookEntry : ByteRecord<122> {
  // With their length bytes the name ends at byte 32 and the number at 63. Bytes 64 to 121 have no
  // accessor: editing an entry that was read keeps them, while a fresh record loses whatever they
  // held.
  static constexpr size_t kTextMax = 30;
  uint16_t serverWord() const { return u16(0); }
  void setServerWord(uint16_t v) { setU16(0, v); }
  std::string name() const { return pstr(2, kTextMax); }
  void setName(std::string_view t) { setPstr(2, kTextMax, t); }
  std::string number() const { return pstr(33, kTextMax); }
  void setNumber(std::string_view t) { setPstr(33, kTextMax, t); }
};
static_assert(sizeof(PhoneBookEntry) == 122);

// Distribution record (requests 12, 85, 86).
struct DistributionRecord : ByteRecord<128> {
  static constexpr size_t kCsidMax = 30;
  // One less than the CSID maximum, because the name starts at 34 and takes 30 bytes with its
  // length byte, ending just before the recipient at 64. A maximum of 30 would let the longest
  // name overwrite the recipient's first byte.
  static constexpr size_t kNameMax = 29;
  std::string csid() const { return pstr(2, kCsidMax); }
  void setCsid(std::string_view t) { setPstr(2, kCsidMax, t); }
  std::string stationName() const { return pstr(34, kNameMax); }
  void setStationName(std::string_view t) { setPstr(34, kNameMax, t); }
  uint32_t recipient() const { return u32(64); }
  void setRecipient(uint32_t v) { setU32(64, v); }
};
static_assert(sizeof(DistributionRecord) == 128);

// Enumeration record of requests 50, 51 and 52.
struct ScanRecord : ByteRecord<104> {
  // With its length byte the name fills bytes 8 to 103, exactly the rest of the record, so a
  // larger maximum would reach past the end.
  static constexpr size_t kNameMax = 95;
  uint32_t objectId() const { return u32(0); }
  void setObjectId(uint32_t v) { setU32(0, v); }
  uint32_t endFlag() const { return u32(4); }
  void setEndFlag(uint32_t v) { setU32(4, v); }
  std::string name() const { return pstr(8, kNameMax); }
  void setName(std::string_view t) { setPstr(8, kNameMax, t); }
};
static_assert(sizeof(ScanRecord) == 104);

// One printer filter of a request 58 reply.
struct PrinterFilterRecord : ByteRecord<23> {
  static constexpr size_t kNameField = 21;
  uint16_t filterNumber() const { return u16(0); }
  void setFilterNumber(uint16_t v) { setU16(0, v); }
  std::string name() const { return zstr(2, kNameField); }
  void setName(std::string_view t) { setZstr(2, kNameField, t); }
};
static_assert(sizeof(PrinterFilterRecord) == 23);

// Thirteen records of 23 bytes make 299, which fits the 300-byte reply buffer; a fourteenth would
// need 322.
inline constexpr size_t kFiltersPerReply = 13;
inline constexpr size_t kFilterReplySize = 300;
inline constexpr size_t kAttachmentReplySize = 551;
inline constexpr size_t kPathBufferSize = 256;
inline constexpr size_t kDisplayNameSize = 150;
// One block fits the 512-byte data area of a packet; nine blocks make 4320 bytes.
inline constexpr size_t kConsoleBlockSize = 480;
inline constexpr size_t kConsoleBlocks = 9;
inline constexpr size_t kUserNameReplySize = 81;
inline constexpr size_t kBookNameReplySize = 81;
inline constexpr uint32_t kPrivateRecipientDefault = 0x01000001;

}  // namespace lx::api
