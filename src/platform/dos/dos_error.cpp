/*
 * Reduces the host's many errno values to the few numbers a DOS program knows, letting the caller
 * decide whether a missing name counts as a file or a path, and turning every value not listed
 * into a general failure.
 */
#include "platform/dos/dos_error.h"

#include <cerrno>

namespace lx::dos {

uint16_t dosErrorFromErrno(int err, uint16_t missing) {
  switch (err) {
    case 0:
      return kErrNone;
    case ENOENT:
      return missing;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case EBUSY:
    case EINVAL:
      return kErrAccessDenied;
    case EMFILE:
    case ENFILE:
      return kErrTooManyOpenFiles;
    case EBADF:
      return kErrInvalidHandle;
    case ENOMEM:
      return kErrInsufficientMemory;
    case ENOSPC:
    case EDQUOT:
      return kErrDiskFull;
    case EXDEV:
      return kErrNotSameDevice;
    default:
      return kErrGeneralFailure;
  }
}

}  // namespace lx::dos
