// The 576-byte request and reply packet of the fax API: a 30-byte IPX header, the
// 34-byte fax header and up to 512 bytes of data. Header fields are little-endian;
// the IPX addresses are big-endian bytes copied as they are.
#pragma once

#include <cstdint>

#include "frontend/api/byte_record.h"

namespace lx::api {

inline constexpr size_t kPacketSize = 576;
inline constexpr size_t kIpxHeaderSize = 30;
inline constexpr size_t kFaxHeader = kIpxHeaderSize;
inline constexpr size_t kDataOffset = kFaxHeader + 34;
inline constexpr size_t kDataMax = kPacketSize - kDataOffset;
inline constexpr size_t kAddressSize = 12;  // network 4, node 6, socket 2

// Packet offsets of the fax header fields (request names; the reply shares them).
namespace field {
inline constexpr size_t kFunction = kFaxHeader + 0;
inline constexpr size_t kSubFunction = kFaxHeader + 2;
inline constexpr size_t kFilter = kFaxHeader + 4;  // reply: status word
inline constexpr size_t kStart = kFaxHeader + 6;
// Spare in the request layout: the number of the request, which its retransmissions
// repeat (see Transact).
inline constexpr size_t kRequestNumber = kFaxHeader + 10;
inline constexpr size_t kObject = kFaxHeader + 14;  // reply: 32-bit result
inline constexpr size_t kFlag = kFaxHeader + 18;
inline constexpr size_t kUserId = kFaxHeader + 19;
inline constexpr size_t kKey = kFaxHeader + 23;       // reply: 16-bit count
inline constexpr size_t kPosition = kFaxHeader + 25;  // reply: next position, stamp
inline constexpr size_t kLength = kFaxHeader + 32;
}  // namespace field

inline constexpr size_t kIpxPacketType = 5;
inline constexpr size_t kIpxDestination = 6;
inline constexpr uint8_t kPacketTypeExchange = 4;

struct FaxPacket : ByteRecord<kPacketSize> {
  uint16_t function() const { return u16(field::kFunction); }
  void setFunction(uint16_t v) { setU16(field::kFunction, v); }
  uint16_t subFunction() const { return u16(field::kSubFunction); }
  void setSubFunction(uint16_t v) { setU16(field::kSubFunction, v); }
  uint16_t filter() const { return u16(field::kFilter); }
  void setFilter(uint16_t v) { setU16(field::kFilter, v); }
  uint32_t start() const { return u32(field::kStart); }
  void setStart(uint32_t v) { setU32(field::kStart, v); }
  uint32_t requestNumber() const { return u32(field::kRequestNumber); }
  void setRequestNumber(uint32_t v) { setU32(field::kRequestNumber, v); }
  uint32_t object() const { return u32(field::kObject); }
  void setObject(uint32_t v) { setU32(field::kObject, v); }
  uint8_t flag() const { return u8(field::kFlag); }
  void setFlag(uint8_t v) { setU8(field::kFlag, v); }
  uint32_t userId() const { return u32(field::kUserId); }
  void setUserId(uint32_t v) { setU32(field::kUserId, v); }
  uint16_t key() const { return u16(field::kKey); }
  void setKey(uint16_t v) { setU16(field::kKey, v); }
  uint32_t position() const { return u32(field::kPosition); }
  void setPosition(uint32_t v) { setU32(field::kPosition, v); }
  uint16_t length() const { return u16(field::kLength); }
  void setLength(uint16_t v) { setU16(field::kLength, v); }

  // Reply names of the shared offsets.
  uint16_t status() const { return filter(); }
  void setStatus(uint16_t v) { setFilter(v); }
  uint32_t result32() const { return object(); }
  void setResult32(uint32_t v) { setObject(v); }
  uint16_t count() const { return key(); }
  void setCount(uint16_t v) { setKey(v); }
  uint32_t next() const { return position(); }
  void setNext(uint32_t v) { setPosition(v); }

  uint8_t* payload() { return data() + kDataOffset; }
  const uint8_t* payload() const { return data() + kDataOffset; }
};
static_assert(sizeof(FaxPacket) == kPacketSize);
static_assert(kDataMax == 512);

}  // namespace lx::api
