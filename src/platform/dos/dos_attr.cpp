/*
 * Translates between DOS attribute bytes and what the host keeps for a file. Read-only comes from
 * the owner's write permission, and the other settable bits go through storedBits and writeBits,
 * which use the extended attribute or, where that is unsupported, the in-memory store. The absence
 * of stored bits is kept apart from a stored 0, because attributesOf supplies defaults only for
 * the former.
 */
#include "platform/dos/dos_attr.h"

#include <sys/xattr.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/dos/dos_error.h"

namespace lx::dos {

namespace {

constexpr const char* kXattrName = "user.lx.dosattr";
constexpr uint8_t kStoredBits = kAttrHidden | kAttrSystem | kAttrArchive;

// Attributes of files on file systems without extended attributes.
class FallbackStore {
 public:
  std::optional<uint8_t> get(const struct stat& st) {
    std::lock_guard lock(mu_);
    auto it = bits_.find({st.st_dev, st.st_ino});
    if (it == bits_.end()) return std::nullopt;
    return it->second;
  }
  void set(const struct stat& st, uint8_t bits) {
    std::lock_guard lock(mu_);
    bits_[{st.st_dev, st.st_ino}] = bits;
  }

 private:
  std::mutex mu_;
  std::map<std::pair<dev_t, ino_t>, uint8_t> bits_;
};

FallbackStore& fallback() {
  static FallbackStore store;
  return store;
}

bool noXattrSupport(int err) {
  return err == ENOTSUP || err == EOPNOTSUPP;
}

std::optional<uint8_t> storedBits(const std::string& hostPath, const struct stat& st) {
  uint8_t b = 0;
  ssize_t n = ::getxattr(hostPath.c_str(), kXattrName, &b, 1);
  // The mask keeps a stray read-only or directory bit in the stored byte from overriding the
  // host's own state.
  if (n == 1) return static_cast<uint8_t>(b & kStoredBits);
  if (n < 0 && noXattrSupport(errno)) return fallback().get(st);
  return std::nullopt;
}

uint16_t writeBits(const std::string& hostPath, const struct stat& st, uint8_t bits) {
  if (::setxattr(hostPath.c_str(), kXattrName, &bits, 1, 0) == 0) return kErrNone;
  if (noXattrSupport(errno)) {
    fallback().set(st, bits);
    return kErrNone;
  }
  return kErrAccessDenied;
}

}  // namespace

// A file of mode 0444 without stored bits gives 0x01 | 0x20 = 0x21; with a stored 0 it gives 0x01.
uint8_t attributesOf(const std::string& hostPath, const struct stat& st) {
  bool dir = S_ISDIR(st.st_mode);
  uint8_t attr = dir ? kAttrDirectory : 0;
  if (!(st.st_mode & S_IWUSR)) attr |= kAttrReadOnly;
  auto bits = storedBits(hostPath, st);
  attr |= bits ? *bits : (dir ? 0 : kAttrArchive);
  return attr;
}

uint16_t storeAttributes(const std::string& hostPath, uint8_t attr) {
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) return kErrFileNotFound;
  mode_t mode = st.st_mode & 07777;
  bool readOnly = attr & kAttrReadOnly;
  // Read-only clears write permission for everyone, but clearing it restores only the owner's:
  // 0664 becomes 0444, then 0644.
  mode_t wanted = readOnly ? (mode & ~mode_t{0222}) : (mode | S_IWUSR);
  // The extended attribute is written while the file is still writable.
  if (!readOnly && wanted != mode && ::chmod(hostPath.c_str(), wanted) != 0)
    return kErrAccessDenied;
  if (uint16_t err = writeBits(hostPath, st, static_cast<uint8_t>(attr & kStoredBits))) return err;
  if (readOnly && wanted != mode && ::chmod(hostPath.c_str(), wanted) != 0) return kErrAccessDenied;
  return kErrNone;
}

void markArchive(const std::string& hostPath) {
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) return;
  auto bits = storedBits(hostPath, st);
  // Without stored bits a file already reports the archive bit by default, so nothing is written.
  if (bits && !(*bits & kAttrArchive)) writeBits(hostPath, st, *bits | kAttrArchive);
}

bool searchAdmits(uint8_t searchAttr, uint8_t attr) {
  constexpr uint8_t kSpecial = kAttrHidden | kAttrSystem | kAttrDirectory;
  // Read-only and archive never exclude an entry. Searching with 0x02 for an entry of 0x06 leaves
  // 0x04, the system bit, so it is skipped.
  return (attr & kSpecial & ~searchAttr) == 0;
}

}  // namespace lx::dos
