// TLD.CFG: the 512-byte settings record of one line driver. The driver disk supplies the
// file; the installer fills in the fields below and carries every other byte unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/allgtyps.h"
#include "shared/byte_record.h"

namespace lx::install {

// Operation modes.
inline constexpr Byte kSendOnly = 1;
inline constexpr Byte kReceiveOnly = 2;
inline constexpr Byte kSendAndReceive = 3;
// Dial modes.
inline constexpr Byte kPulseDialling = 0;
inline constexpr Byte kToneDialling = 1;

struct TldConfig : ByteRecord<512> {
  static constexpr size_t kDialMode = 0;
  static constexpr size_t kDescription = 2, kDescriptionSize = 31;
  static constexpr size_t kDriverName = 33, kDriverNameSize = 21;
  static constexpr size_t kMachineId = 54, kMachineIdSize = 41;
  static constexpr size_t kOperationMode = 95;
  static constexpr size_t kLinePrefix = 96, kLinePrefixSize = 11;
  static constexpr size_t kValidMark = 107;  // 16-bit 1 once the installer filled the record

  Byte DialMode() const { return u8(kDialMode); }
  void SetDialMode(Byte v) { setU8(kDialMode, v); }
  std::string Description() const { return Text(kDescription, kDescriptionSize); }
  void SetDescription(std::string_view s) { SetText(kDescription, kDescriptionSize, s); }
  std::string DriverName() const { return Text(kDriverName, kDriverNameSize); }
  // The first 20 characters of `name`, trailing blanks removed.
  void SetDriverName(std::string_view name);
  std::string MachineId() const { return Text(kMachineId, kMachineIdSize); }
  void SetMachineId(std::string_view s) { SetText(kMachineId, kMachineIdSize, s); }
  Byte OperationMode() const { return u8(kOperationMode); }
  void SetOperationMode(Byte v) { setU8(kOperationMode, v); }
  std::string LinePrefix() const { return Text(kLinePrefix, kLinePrefixSize); }
  void SetLinePrefix(std::string_view s) { SetText(kLinePrefix, kLinePrefixSize, s); }
  Word ValidMark() const { return u16(kValidMark); }
  void SetValidMark(Word v) { setU16(kValidMark, v); }

 private:
  // The text up to its terminator, at most fieldSize - 1 characters (a disk's field
  // without a terminator is read as if its last byte were one).
  std::string Text(size_t at, size_t fieldSize) const {
    return zstr(at, fieldSize).substr(0, fieldSize - 1);
  }
  // A zero-terminated text, cut to the field, the rest of the field zero.
  void SetText(size_t at, size_t fieldSize, std::string_view s);
};
static_assert(sizeof(TldConfig) == 512 && TldConfig::kSize == 512);
static_assert(TldConfig::kValidMark + 2 <= TldConfig::kSize);

// Reads the record from `path`; a file shorter than the record fills the rest with zero.
// False (record untouched) when the file cannot be opened or read.
bool ReadTldConfig(std::string_view path, TldConfig& config);
// Creates or replaces `path` with the 512 bytes of the record; false on any failure.
bool WriteTldConfig(std::string_view path, const TldConfig& config);

}  // namespace lx::install
