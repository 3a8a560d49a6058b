// Handle services of the DOS stand-in: create, open, read, write, seek, duplicate, close,
// device information and file stamps.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"
#include "shared/cp437.h"

namespace lx::dos {

namespace {

using File = Dos::OpenFile;

// The transferred count is returned in 16 bits, so longer buffers are cut: of 70000 bytes at most
// 65535 are moved in one call.
constexpr uint16_t kMaxTransfer = 0xFFFF;
constexpr uint16_t kConsoleInfo = 0x80D3;  // CON: device, console in/out, binary-safe
constexpr uint16_t kNullInfo = kDevIsDevice | kDevNull | 0x8000;

// A terminal or a pipe shows text to a person (or a program that expects what a terminal
// shows); a regular file or a device other than a terminal takes the bytes themselves.
bool takesHostText(int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return false;
  return ::isatty(fd) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

// ownsFd stays false here, so the OpenFile destructor leaves these descriptors open and closing a
// DOS handle does not close the process's own streams.
std::shared_ptr<File> hostStream(int readFd, int writeFd, uint8_t access) {
  auto f = std::make_shared<File>();
  f->kind = File::Kind::HostStream;
  f->readFd = readFd;
  f->writeFd = writeFd;
  f->access = access;
  // The conversion concerns output alone, so a read-only handle is not marked and its write
  // descriptor is not examined.
  f->hostText = access != kAccessRead && takesHostText(writeFd);
  return f;
}

// Bytes a terminal acts on; they pass unchanged, every other byte becomes its glyph.
bool passesAsControl(uint8_t b) {
  return b == '\r' || b == '\n' || b == '\b' || b == '\a' || b == '\t' || b == 0x1B || b == '\f';
}

// Writes CP437 bytes as UTF-8; the count is that of the CP437 bytes whose whole UTF-8
// form was written.
DosResult<uint16_t> writeHostText(int fd, std::span<const uint8_t> buf) {
  std::string text;
  // One CP437 byte may need several UTF-8 bytes, so the host's byte count can't be returned
  // directly; these offsets translate it back.
  std::vector<size_t> ends;  // end of each byte's form in `text`
  ends.reserve(buf.size());
  for (uint8_t b : buf) {
    if (passesAsControl(b))
      text += static_cast<char>(b);
    else
      appendUtf8(text, b);
    ends.push_back(text.size());
  }
  size_t done = 0;
  int error = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // Counts the forms that end at or before `done`. For 'A' and 0x84 the ends are {1, 3}; if the
  // host took 2 bytes, the second form is incomplete and the count is 1.
  auto count =
      static_cast<uint16_t>(std::upper_bound(ends.begin(), ends.end(), done) - ends.begin());
  // An error is reported only when no whole character went out. A full disk is not an error even
  // then: the caller sees a count of 0, as in Dos::write().
  if (count == 0 && error != 0 && error != ENOSPC && error != EDQUOT)
    return DosResult<uint16_t>::fail(dosErrorFromErrno(error));
  return count;
}

std::shared_ptr<File> nullDevice(uint8_t access) {
  auto f = std::make_shared<File>();
  f->kind = File::Kind::Null;
  f->access = access;
  return f;
}

// A device opened by name, or nothing for a name DOS would send to a device we lack.
std::shared_ptr<File> deviceFile(DeviceName dev, uint8_t access) {
  // CON opened by name uses host descriptors 0 and 1 directly, whatever config_.standardFds
  // assigns to the standard handles.
  if (dev == DeviceName::Con) return hostStream(0, 1, access);
  if (dev == DeviceName::Nul) return nullDevice(access);
  return nullptr;
}

bool isRegularFd(int fd) {
  struct stat st {};
  return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void Dos::openStandardHandles() {
  // A null slot is a free handle. Assigning the table also drops every file it held before.
  handles_.assign(config_.handleLimit, nullptr);
  static constexpr uint8_t kAccess[5] = {kAccessRead, kAccessWrite, kAccessWrite, kAccessReadWrite,
                                         kAccessWrite};
  for (size_t i = 0; i < 5 && i < handles_.size(); ++i) {
    int fd = config_.standardFds[i];
    // A negative descriptor gets the null device rather than an empty slot, so the handle number
    // stays taken and later opens can't land on it.
    handles_[i] = fd < 0 ? nullDevice(kAccess[i]) : hostStream(fd, fd, kAccess[i]);
  }
}

// Hands out the lowest free number, so a program that closes handle 1 and then duplicates another
// gets 1 again if 0 is in use. When the table is full, `file` is released on return and its
// destructor closes a descriptor it owns.
DosResult<uint16_t> Dos::allocateHandle(std::shared_ptr<OpenFile> file) {
  for (size_t i = 0; i < handles_.size(); ++i) {
    if (!handles_[i]) {
      handles_[i] = std::move(file);
      return static_cast<uint16_t>(i);
    }
  }
  return DosResult<uint16_t>::fail(kErrTooManyOpenFiles);
}

// Returns null both for a number beyond the table and for a closed slot. The pointer is borrowed:
// it lasts only while some slot still refers to the file.
Dos::OpenFile* Dos::fileOf(uint16_t handle) const {
  return handle < handles_.size() ? handles_[handle].get() : nullptr;
}

DosResult<uint16_t> Dos::createFile(std::string_view path, uint8_t attr, bool mustBeNew) {
  using R = DosResult<uint16_t>;
  if (attr & (kAttrVolume | kAttrDirectory)) return R::fail(kErrAccessDenied);
  auto loc = resolve(path);
  if (!loc) return R::fail(loc.error);
  const Location& l = loc.value;
  // No parts means the path names a root directory, which can't be created as a file.
  if (l.parts.empty()) return R::fail(kErrAccessDenied);
  // Devices are answered before the test for an existing entry, so createNew() on NUL yields a
  // handle and not kErrFileExists.
  if (l.device != DeviceName::None) {
    auto dev = deviceFile(l.device, kAccessReadWrite);
    return dev ? allocateHandle(dev) : R::fail(kErrAccessDenied);
  }
  if (l.entry && mustBeNew) return R::fail(kErrFileExists);
  if (l.entry && (S_ISDIR(l.entry->st.st_mode) ||
                  (attributesOf(l.entry->hostPath, l.entry->st) & kAttrReadOnly)))
    return R::fail(kErrAccessDenied);
  auto file = std::make_shared<File>();
  file->hostPath = l.entry ? l.entry->hostPath : l.newHostPath();
  // An entry found by resolve() is emptied. For a new name O_EXCL makes the open fail if another
  // process created the file in the meantime, so its contents are not destroyed. O_NOFOLLOW
  // refuses a symbolic link as the last component.
  int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_CREAT | (l.entry ? O_TRUNC : O_EXCL);
  file->readFd = file->writeFd = ::open(file->hostPath.c_str(), flags, 0666);
  if (file->readFd < 0) {
    if (errno == EEXIST) return R::fail(mustBeNew ? kErrFileExists : kErrAccessDenied);
    // With O_CREAT the file itself can't be what is missing, so ENOENT points to the directory and
    // is reported as a path error.
    return R::fail(dosErrorFromErrno(errno, kErrPathNotFound));
  }
  file->ownsFd = true;
  file->drive = static_cast<uint8_t>(l.drive < 0 ? currentDrive_ : l.drive);
  // A created file counts as written even if no data follows: deviceInfo() then leaves out
  // kDevNotWritten and the last close marks it for archiving.
  file->written = true;
  uint8_t wanted = static_cast<uint8_t>((attr & kAttrSettable) | kAttrArchive);
  // A replaced file may carry older attributes, so they are stored even when just the archive bit
  // is wanted; for a new file that plain case is skipped.
  if (l.entry || wanted != kAttrArchive) storeAttributes(file->hostPath, wanted);
  return allocateHandle(std::move(file));
}

DosResult<uint16_t> Dos::create(std::string_view path, uint8_t attr) {
  enterService();
  return createFile(path, attr, false);
}

DosResult<uint16_t> Dos::createNew(std::string_view path, uint8_t attr) {
  enterService();
  return createFile(path, attr, true);
}

DosResult<uint16_t> Dos::open(std::string_view path, uint8_t mode) {
  enterService();
  using R = DosResult<uint16_t>;
  // Only the low three bits select the access; the higher bits of the mode are ignored.
  uint8_t access = mode & 0x07;
  if (access > kAccessReadWrite) return R::fail(kErrInvalidAccess);
  auto loc = resolve(path);
  if (!loc) return R::fail(loc.error);
  const Location& l = loc.value;
  if (l.parts.empty()) return R::fail(kErrAccessDenied);
  if (l.device != DeviceName::None) {
    auto dev = deviceFile(l.device, access);
    return dev ? allocateHandle(dev) : R::fail(kErrAccessDenied);
  }
  if (!l.entry) return R::fail(kErrFileNotFound);
  if (S_ISDIR(l.entry->st.st_mode)) return R::fail(kErrAccessDenied);
  // Read-only is a DOS attribute here and is tested apart from the host's permissions, so a file
  // the host would let us write can still be refused.
  if (access != kAccessRead && (attributesOf(l.entry->hostPath, l.entry->st) & kAttrReadOnly))
    return R::fail(kErrAccessDenied);
  int flags = (access == kAccessRead ? O_RDONLY : access == kAccessWrite ? O_WRONLY : O_RDWR);
  auto file = std::make_shared<File>();
  file->hostPath = l.entry->hostPath;
  file->readFd = file->writeFd = ::open(file->hostPath.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
  if (file->readFd < 0) return R::fail(dosErrorFromErrno(errno));
  file->ownsFd = true;
  file->access = access;
  file->drive = static_cast<uint8_t>(l.drive < 0 ? currentDrive_ : l.drive);
  return allocateHandle(std::move(file));
}

uint16_t Dos::close(uint16_t handle) {
  enterService();
  OpenFile* f = fileOf(handle);
  if (!f) return kErrInvalidHandle;
  // Duplicates share one OpenFile, so a use count of 1 means this is the last handle and the
  // archive mark is due. This must come before the reset, which may destroy f along with its path.
  if (f->kind == OpenFile::Kind::File && f->written && handles_[handle].use_count() == 1)
    markArchive(f->hostPath);
  handles_[handle].reset();
  return kErrNone;
}

DosResult<uint16_t> Dos::read(uint16_t handle, std::span<uint8_t> buf) {
  enterService();
  using R = DosResult<uint16_t>;
  OpenFile* f = fileOf(handle);
  if (!f) return R::fail(kErrInvalidHandle);
  if (f->access == kAccessWrite) return R::fail(kErrAccessDenied);
  if (f->kind == OpenFile::Kind::Null) return uint16_t{0};
  size_t want = std::min<size_t>(buf.size(), kMaxTransfer);
  size_t got = 0;
  // The host may deliver less than asked for without being at the end, while a DOS program takes a
  // short count as end of file; regular files are therefore read until the buffer is full or the
  // host returns 0.
  while (got < want) {
    ssize_t n = ::read(f->readFd, buf.data() + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    // Bytes that already arrived are reported as a success; the error is returned only when there
    // are none.
    if (n < 0) return got ? R(static_cast<uint16_t>(got)) : R::fail(dosErrorFromErrno(errno));
    if (n == 0) break;
    got += static_cast<size_t>(n);
    if (f->kind == OpenFile::Kind::HostStream) break;  // a console read ends with its line
  }
  return static_cast<uint16_t>(got);
}

DosResult<uint16_t> Dos::write(uint16_t handle, std::span<const uint8_t> buf) {
  enterService();
  using R = DosResult<uint16_t>;
  OpenFile* f = fileOf(handle);
  if (!f) return R::fail(kErrInvalidHandle);
  if (f->access == kAccessRead) return R::fail(kErrAccessDenied);
  size_t want = std::min<size_t>(buf.size(), kMaxTransfer);
  if (f->kind == OpenFile::Kind::Null) return static_cast<uint16_t>(want);
  f->written = true;
  // A write of no bytes sets a file's length to the current position: at position 100, a 300-byte
  // file is cut to 100 bytes and a 40-byte file grows to 100. Streams have no length and ignore
  // it.
  if (want == 0) {
    if (f->kind != OpenFile::Kind::File) return uint16_t{0};
    off_t pos = ::lseek(f->writeFd, 0, SEEK_CUR);
    if (pos < 0 || ::ftruncate(f->writeFd, pos) != 0) return R::fail(dosErrorFromErrno(errno));
    return uint16_t{0};
  }
  if (f->hostText) return writeHostText(f->writeFd, buf.first(want));
  size_t done = 0;
  while (done < want) {
    ssize_t n = ::write(f->writeFd, buf.data() + done, want - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == ENOSPC || errno == EDQUOT)) break;  // DOS reports a short count
    if (n < 0) return done ? R(static_cast<uint16_t>(done)) : R::fail(dosErrorFromErrno(errno));
    done += static_cast<size_t>(n);
  }
  return static_cast<uint16_t>(done);
}

DosResult<uint32_t> Dos::seek(uint16_t handle, int32_t offset, uint8_t origin) {
  enterService();
  using R = DosResult<uint32_t>;
  OpenFile* f = fileOf(handle);
  if (!f) return R::fail(kErrInvalidHandle);
  if (origin > kSeekEnd) return R::fail(kErrInvalidFunction);
  // Streams and the null device have no position, so a seek on them succeeds and reports 0.
  if (f->kind != OpenFile::Kind::File) return uint32_t{0};
  off_t base = 0;
  if (origin == kSeekCurrent) base = ::lseek(f->readFd, 0, SEEK_CUR);
  if (origin == kSeekEnd) base = ::lseek(f->readFd, 0, SEEK_END);
  // The offset is signed: -10 from the end of a 100-byte file gives 90. A target beyond the end is
  // allowed as long as it fits the 32-bit result; a negative base means that lseek failed.
  off_t target = base + offset;
  if (base < 0 || target < 0 || target > off_t{0xFFFFFFFF}) return R::fail(kErrSeek);
  if (::lseek(f->readFd, target, SEEK_SET) < 0) return R::fail(dosErrorFromErrno(errno));
  return static_cast<uint32_t>(target);
}

DosResult<uint16_t> Dos::duplicate(uint16_t handle) {
  enterService();
  if (!fileOf(handle)) return DosResult<uint16_t>::fail(kErrInvalidHandle);
  // The new handle shares the OpenFile, so both have one file position, one access mode and one
  // written flag, and the descriptor stays open until the last of them is closed.
  return allocateHandle(handles_[handle]);
}

uint16_t Dos::forceDuplicate(uint16_t handle, uint16_t target) {
  enterService();
  if (!fileOf(handle) || target >= handles_.size()) return kErrInvalidHandle;
  // This must precede the close below, which would otherwise empty the very slot that is to be
  // copied.
  if (handle == target) return kErrNone;
  // Going through close() rather than overwriting the slot lets the old target still receive its
  // archive mark.
  if (fileOf(target)) close(target);
  handles_[target] = handles_[handle];
  return kErrNone;
}

DosResult<uint16_t> Dos::deviceInfo(uint16_t handle) const {
  enterService();
  OpenFile* f = fileOf(handle);
  if (!f) return DosResult<uint16_t>::fail(kErrInvalidHandle);
  if (f->kind == OpenFile::Kind::Null) return kNullInfo;
  // The low six bits hold the drive number, and the not-written flag is set until the first create
  // or write.
  uint16_t fileInfo = static_cast<uint16_t>((f->drive & 0x3F) | (f->written ? 0 : kDevNotWritten));
  if (f->kind == OpenFile::Kind::File) return fileInfo;
  // The two descriptors of CON differ, so a read-only handle is judged by its input side and the
  // others by their output side.
  int fd = f->access == kAccessRead ? f->readFd : f->writeFd;
  if (::isatty(fd)) return kConsoleInfo;
  // A redirected standard handle: DOS shows the file it was redirected to.
  return isRegularFd(fd) ? fileInfo : static_cast<uint16_t>(currentDrive_ & 0x3F);
}

DosResult<PackedStamp> Dos::fileStamp(uint16_t handle) const {
  enterService();
  OpenFile* f = fileOf(handle);
  if (!f) return DosResult<PackedStamp>::fail(kErrInvalidHandle);
  // Devices have no stored stamp and report the machine clock, including an offset or frozen
  // moment set there.
  if (f->kind != OpenFile::Kind::File) {
    return PackedStamp{packDate(clock_.date()), packTime(clock_.time())};
  }
  struct stat st {};
  if (::fstat(f->readFd, &st) != 0) return DosResult<PackedStamp>::fail(dosErrorFromErrno(errno));
  return packedStampOf(st.st_mtime);
}

uint16_t Dos::setFileStamp(uint16_t handle, PackedStamp stamp) {
  enterService();
  OpenFile* f = fileOf(handle);
  if (!f) return kErrInvalidHandle;
  if (f->kind != OpenFile::Kind::File) return kErrNone;
  // The first element is the access time, which is left alone; just the modification time changes,
  // in whole seconds.
  timespec times[2] = {{0, UTIME_OMIT}, {timeOfPackedStamp(stamp), 0}};
  if (::futimens(f->readFd, times) != 0) return dosErrorFromErrno(errno);
  return kErrNone;
}

DosResult<uint32_t> Dos::fileSize(uint16_t handle) const {
  enterService();
  OpenFile* f = fileOf(handle);
  if (!f) return DosResult<uint32_t>::fail(kErrInvalidHandle);
  if (f->kind != OpenFile::Kind::File) return uint32_t{0};
  struct stat st {};
  if (::fstat(f->readFd, &st) != 0) return DosResult<uint32_t>::fail(dosErrorFromErrno(errno));
  // Larger sizes stop at the 32-bit limit and don't wrap: a 5 GB file reports 4294967295 bytes.
  return static_cast<uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
}

}  // namespace lx::dos
