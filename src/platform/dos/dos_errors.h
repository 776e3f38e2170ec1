#pragma once
// DOS error numbers, and the one table that turns a host errno into them.
// The launcher uses the same table for a program that fails to start.
#include <cerrno>
#include <cstdint>

namespace platform {

namespace dosError {
constexpr uint16_t kInvalidFunction = 1;
constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kTooManyOpenFiles = 4;
constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kInvalidHandle = 6;
constexpr uint16_t kInsufficientMemory = 8;
constexpr uint16_t kInvalidFormat = 11;
constexpr uint16_t kInvalidAccessCode = 12;
constexpr uint16_t kInvalidDrive = 15;
constexpr uint16_t kRemoveCurrentDirectory = 16;
constexpr uint16_t kNotSameDevice = 17;
constexpr uint16_t kNoMoreFiles = 18;
constexpr uint16_t kSeekError = 25;
constexpr uint16_t kWriteFault = 29;
constexpr uint16_t kReadFault = 30;
constexpr uint16_t kGeneralFailure = 31;
constexpr uint16_t kLockViolation = 33;
constexpr uint16_t kFileExists = 80;
constexpr uint16_t kWriteProtected = 150;
// The runtime's own numbers.
constexpr uint16_t kDiskReadError = 100;
constexpr uint16_t kDiskWriteError = 101;
constexpr uint16_t kFileNotOpen = 103;
}  // namespace dosError

// What the failing host call was doing: an I/O error is a read fault on a
// read and a write fault on a write.
enum class DosOp : uint8_t { Other, Read, Write };

// ENOENT is 2 here; a caller that knows a directory on the way is missing
// reports 3 itself.
constexpr uint16_t dosErrorFromErrno(int err, DosOp op = DosOp::Other) {
  using namespace dosError;
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case ENOTEMPTY:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
    case E2BIG:
      return kInsufficientMemory;
    case ENOEXEC:
      return kInvalidFormat;
    case EXDEV:
      return kNotSameDevice;
    case EEXIST:
      return kFileExists;
    case EROFS:
      return kWriteProtected;
    case EIO:
      return op == DosOp::Read ? kReadFault : op == DosOp::Write ? kWriteFault : kGeneralFailure;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskWriteError;
    default:
      return op == DosOp::Read ? kReadFault : op == DosOp::Write ? kWriteFault : kGeneralFailure;
  }
}

}  // namespace platform
