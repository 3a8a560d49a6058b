// DOS error numbers as interrupt 21h reports them, and the result type of the services.
#pragma once

#include <cstdint>

namespace lx::dos {

enum DosError : uint16_t {
  kErrNone = 0,
  kErrInvalidFunction = 1,
  kErrFileNotFound = 2,
  kErrPathNotFound = 3,
  kErrTooManyOpenFiles = 4,
  kErrAccessDenied = 5,
  kErrInvalidHandle = 6,
  kErrInsufficientMemory = 8,
  kErrInvalidAccess = 12,
  kErrInvalidData = 13,
  kErrInvalidDrive = 15,
  kErrRemoveCurrentDir = 16,
  kErrNotSameDevice = 17,
  kErrNoMoreFiles = 18,
  kErrSeek = 25,
  kErrWriteFault = 29,
  kErrReadFault = 30,
  kErrGeneralFailure = 31,
  kErrSharingViolation = 32,
  kErrDiskFull = 39,
  kErrFileExists = 80,
};

// A service's value or its DOS error number (never both).
template <class T>
struct DosResult {
  T value{};
  uint16_t error = kErrNone;

  DosResult() = default;
  DosResult(T v) : value(v) {}
  static DosResult fail(uint16_t e) {
    DosResult r;
    r.error = e;
    return r;
  }
  bool ok() const { return error == kErrNone; }
  explicit operator bool() const { return ok(); }
};

// Maps a host errno to the DOS error a program would see; `missing` is the error for
// ENOENT (2 for a file, 3 for a directory).
uint16_t dosErrorFromErrno(int err, uint16_t missing = kErrFileNotFound);

}  // namespace lx::dos
