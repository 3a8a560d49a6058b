// DOS file attributes of host files. Read-only is the host's owner write permission;
// hidden, system and archive live in the extended attribute "user.lx.dosattr" (one byte).
// Where the file system has no extended attributes, they are kept in memory for the
// life of the process (keyed by device and inode) and are lost at exit.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace lx::dos {

inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrSystem = 0x04;
inline constexpr uint8_t kAttrVolume = 0x08;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;
// Every bit a program may set with function 4301h.
inline constexpr uint8_t kAttrSettable = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

// The DOS attribute byte of an existing entry (`st` from stat of `hostPath`). An entry
// without stored attributes is a plain file with the archive bit, or a plain directory.
uint8_t attributesOf(const std::string& hostPath, const struct stat& st);

// Stores `attr` (only kAttrSettable bits; directories keep their directory bit). Returns
// a DOS error (0 on success).
uint16_t storeAttributes(const std::string& hostPath, uint8_t attr);

// Sets the archive bit, as DOS does when a file is written.
void markArchive(const std::string& hostPath);

// True when searching with `searchAttr` finds an entry with attributes `attr`: hidden,
// system and directory entries only when the search asks for them.
bool searchAdmits(uint8_t searchAttr, uint8_t attr);

}  // namespace lx::dos
