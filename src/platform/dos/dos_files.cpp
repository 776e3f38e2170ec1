// int 21h: files by handle, delete, rename and attributes.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_errors.h"

namespace platform {

namespace {

// A FIFO or a device is no file of a DOS disk: opening one must not wait for
// a writer, and reading one could wait or never end. Opened without
// blocking, it is closed again and refused as access denied; a regular file
// is then given back its ordinary blocking reads and writes.
int openRegular(const std::string& host, int flags, mode_t mode, DosOp op, uint16_t& error) {
  int fd = ::open(host.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
  if (fd < 0) {
    error = errno == ENXIO ? dosError::kAccessDenied : dosErrorFromErrno(errno, op);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = dosError::kAccessDenied;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

// 3Ch truncates an existing file; 5Bh creates a new one only, and never
// through a symbolic link of the name.
void Dos::createFile(Regs& r, bool onlyNew) {
  DosPath path;
  HostLookup found;
  if (!resolve(r.ds, r.dx, r, path, found)) return;
  if (path.parts.empty() || found.isDirectory ||
      (r.cx & (dosAttr::kDirectory | dosAttr::kVolume))) {
    fail(r, dosError::kAccessDenied);
    return;
  }
  int h = freeHandle();
  if (h < 0) {
    fail(r, dosError::kTooManyOpenFiles);
    return;
  }
  mode_t mode = (r.cx & dosAttr::kReadOnly) ? 0444 : 0666;
  // A FIFO or a device in the way is refused before O_TRUNC could reach it
  // (a new file only is refused by O_EXCL as existing).
  struct stat st {};
  if (!onlyNew && ::stat(found.host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    fail(r, dosError::kAccessDenied);
    return;
  }
  const int how = onlyNew ? O_EXCL | O_NOFOLLOW : O_TRUNC;
  uint16_t error = 0;
  int fd = openRegular(found.host, O_RDWR | O_CREAT | how, mode, DosOp::Write, error);
  if (fd < 0) {
    fail(r, error);
    return;
  }
  files_[h] = OpenFile{fd, 2};
  r.ax = uint16_t(h);
  ok(r);
}

void Dos::openFile(Regs& r) {
  uint8_t access = r.al() & 7;
  if (access > 2) {
    fail(r, dosError::kInvalidAccessCode);
    return;
  }
  DosPath path;
  HostLookup found;
  if (!resolveExisting(r.ds, r.dx, r, path, found)) return;
  if (found.isDirectory) {
    fail(r, dosError::kAccessDenied);
    return;
  }
  int h = freeHandle();
  if (h < 0) {
    fail(r, dosError::kTooManyOpenFiles);
    return;
  }
  static const int flags[3] = {O_RDONLY, O_WRONLY, O_RDWR};
  uint16_t error = 0;
  int fd = openRegular(found.host, flags[access], 0, DosOp::Other, error);
  if (fd < 0) {
    fail(r, error);
    return;
  }
  files_[h] = OpenFile{fd, access};
  r.ax = uint16_t(h);
  ok(r);
}

void Dos::closeFile(Regs& r) {
  if (r.bx < kFirstFileHandle) {
    ok(r);  // the standard handles stay with the process
    return;
  }
  OpenFile* f = fileOrFail(r);
  if (f == nullptr) return;
  int result = ::close(f->fd);
  int err = errno;
  *f = OpenFile{};
  // The descriptor is gone either way; a failing close reports what was lost.
  if (result != 0 && err != EINTR) {
    fail(r, dosErrorFromErrno(err, DosOp::Write));
    return;
  }
  ok(r);
}

// 68h: the file's data is on the disk when this returns.
void Dos::commitFile(Regs& r) {
  if (r.bx < kFirstFileHandle) {
    ok(r);
    return;
  }
  OpenFile* f = fileOrFail(r);
  if (f == nullptr) return;
  if (::fsync(f->fd) != 0 && errno != EINVAL) {
    fail(r, dosErrorFromErrno(errno, DosOp::Write));
    return;
  }
  ok(r);
}

void Dos::readFile(Regs& r) {
  if (r.bx < kFirstFileHandle) {
    // Nothing is typed at the standard input of the menu's process.
    r.ax = 0;
    ok(r);
    return;
  }
  OpenFile* f = fileOrFail(r);
  if (f == nullptr) return;
  if (f->access == 1) {
    fail(r, dosError::kAccessDenied);
    return;
  }
  std::vector<uint8_t> buffer(r.cx);
  size_t got = 0;
  while (got < buffer.size()) {
    ssize_t n = ::read(f->fd, buffer.data() + got, buffer.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      fail(r, dosErrorFromErrno(errno, DosOp::Read));
      return;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  for (size_t i = 0; i < got; ++i) pc_.poke8(r.ds, uint16_t(r.dx + i), buffer[i]);
  r.ax = uint16_t(got);
  ok(r);
}

void Dos::writeFile(Regs& r) {
  std::vector<uint8_t> buffer(r.cx);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = pc_.peek8(r.ds, uint16_t(r.dx + i));
  if (r.bx < kFirstFileHandle) {
    writeConsole(r.bx, buffer.data(), buffer.size());
    r.ax = r.cx;
    ok(r);
    return;
  }
  OpenFile* f = fileOrFail(r);
  if (f == nullptr) return;
  if (f->access == 0) {
    fail(r, dosError::kAccessDenied);
    return;
  }
  if (buffer.empty()) {
    // A write of 0 bytes sets the file's end at the position.
    off_t at = ::lseek(f->fd, 0, SEEK_CUR);
    if (at < 0 || ::ftruncate(f->fd, at) != 0) {
      fail(r, dosErrorFromErrno(errno, DosOp::Write));
      return;
    }
    r.ax = 0;
    ok(r);
    return;
  }
  size_t done = 0;
  while (done < buffer.size()) {
    ssize_t n = ::write(f->fd, buffer.data() + done, buffer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // A full disk is a short count, as DOS reports it; the caller sees
      // that fewer bytes went out than it gave.
      if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) break;
      fail(r, dosErrorFromErrno(errno, DosOp::Write));
      return;
    }
    done += size_t(n);
  }
  r.ax = uint16_t(done);
  ok(r);
}

void Dos::seekFile(Regs& r) {
  OpenFile* f = fileOrFail(r);
  if (f == nullptr) return;
  static const int whence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (r.al() > 2) {
    fail(r, dosError::kInvalidFunction);
    return;
  }
  uint32_t raw = (uint32_t(r.cx) << 16) | r.dx;
  // From the start the offset is unsigned; from the position or the end it
  // is a signed 32-bit distance.
  off_t distance = r.al() == 0 ? off_t(raw) : off_t(int32_t(raw));
  off_t at = ::lseek(f->fd, distance, whence[r.al()]);
  if (at < 0) {
    fail(r, errno == EINVAL ? dosError::kInvalidFunction : dosErrorFromErrno(errno));
    return;
  }
  r.dx = uint16_t(uint64_t(at) >> 16);
  r.ax = uint16_t(at);
  ok(r);
}

void Dos::fileTime(Regs& r) {
  OpenFile* f = fileOrFail(r);
  if (f == nullptr) return;
  if (r.al() == 0) {
    struct stat st {};
    if (fstat(f->fd, &st) != 0) {
      fail(r, dosErrorFromErrno(errno));
      return;
    }
    packDosTime(int64_t(st.st_mtime), r.cx, r.dx);
    ok(r);
  } else if (r.al() == 1) {
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time_t(unpackDosTime(r.cx, r.dx));
    times[0].tv_nsec = times[1].tv_nsec = 0;
    if (futimens(f->fd, times) != 0) {
      fail(r, dosErrorFromErrno(errno, DosOp::Write));
      return;
    }
    ok(r);
  } else {
    fail(r, dosError::kInvalidFunction);
  }
}

void Dos::deleteFile(Regs& r) {
  DosPath path;
  HostLookup found;
  if (!resolveExisting(r.ds, r.dx, r, path, found)) return;
  if (found.isDirectory) {
    fail(r, dosError::kAccessDenied);
    return;
  }
  if (::unlink(found.host.c_str()) != 0) {
    fail(r, dosErrorFromErrno(errno, DosOp::Write));
    return;
  }
  ok(r);
}

// The old name (DS:DX), which must exist, and the new one (ES:DI) on the
// same drive, as renaming and moving into place take them.
bool Dos::resolveMove(Regs& r, HostLookup& oldFile, HostLookup& newFile, DosPath& to) {
  DosPath from;
  if (!resolveExisting(r.ds, r.dx, r, from, oldFile)) return false;
  if (!resolve(r.es, r.di, r, to, newFile)) return false;
  if (from.drive != to.drive) {
    fail(r, dosError::kNotSameDevice);
    return false;
  }
  return true;
}

void Dos::renameFile(Regs& r) {
  DosPath to;
  HostLookup oldFile, newFile;
  if (!resolveMove(r, oldFile, newFile, to)) return;
  // DOS never replaces a file by renaming onto it.
  if (newFile.exists || to.parts.empty()) {
    fail(r, dosError::kAccessDenied);
    return;
  }
  if (::rename(oldFile.host.c_str(), newFile.host.c_str()) != 0) {
    fail(r, dosErrorFromErrno(errno, DosOp::Write));
    return;
  }
  ok(r);
}

// Morvel's own: as 56h, but the new name may exist and is then replaced in
// one step (AL=00h), or must not exist, checked in the same step (AL=01h).
// The folder of the new name is committed before it returns, so that the
// change survives the machine stopping.
void Dos::moveIntoPlace(Regs& r) {
  if (r.al() > 1) {
    fail(r, dosError::kInvalidFunction);
    return;
  }
  const bool replace = r.al() == 0;
  DosPath to;
  HostLookup oldFile, newFile;
  if (!resolveMove(r, oldFile, newFile, to)) return;
  if (oldFile.isDirectory || newFile.isDirectory || to.parts.empty()) {
    fail(r, dosError::kAccessDenied);
    return;
  }
  if (!replace && newFile.exists) {
    fail(r, dosError::kFileExists);
    return;
  }
  int result = replace ? ::rename(oldFile.host.c_str(), newFile.host.c_str())
                       : ::renameat2(AT_FDCWD, oldFile.host.c_str(), AT_FDCWD, newFile.host.c_str(),
                                     RENAME_NOREPLACE);
  if (result != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without the one-step check: a hard link cannot replace
    // either, and the old name then goes. Without links, look, then rename.
    result = ::link(oldFile.host.c_str(), newFile.host.c_str());
    if (result == 0) {
      ::unlink(oldFile.host.c_str());
    } else if (errno == EPERM || errno == EOPNOTSUPP) {
      struct stat st {};
      result = ::lstat(newFile.host.c_str(), &st) == 0
                   ? (errno = EEXIST, -1)
                   : ::rename(oldFile.host.c_str(), newFile.host.c_str());
    }
  }
  if (result != 0) {
    fail(r, dosErrorFromErrno(errno, DosOp::Write));
    return;
  }
  int dir = ::open(newFile.hostParent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    int synced = ::fsync(dir);
    int err = errno;
    ::close(dir);
    if (synced != 0 && err != EINVAL) {
      fail(r, dosErrorFromErrno(err, DosOp::Write));
      return;
    }
  }
  ok(r);
}

void Dos::attributes(Regs& r) {
  DosPath path;
  HostLookup found;
  if (!resolve(r.ds, r.dx, r, path, found)) return;
  struct stat st {};
  if (!found.exists || stat(found.host.c_str(), &st) != 0) {
    fail(r, dosError::kFileNotFound);
    return;
  }
  if (r.al() == 0) {
    uint8_t attr = S_ISDIR(st.st_mode) ? dosAttr::kDirectory : dosAttr::kArchive;
    if ((st.st_mode & S_IWUSR) == 0) attr |= dosAttr::kReadOnly;
    if (!path.parts.empty() && path.parts.back()[0] == '.') attr |= dosAttr::kHidden;
    r.cx = attr;
    ok(r);
  } else if (r.al() == 1) {
    mode_t mode = st.st_mode & 07777;
    mode = (r.cx & dosAttr::kReadOnly) ? mode & ~mode_t(0222) : mode | S_IWUSR;
    if (chmod(found.host.c_str(), mode) != 0) {
      fail(r, dosErrorFromErrno(errno, DosOp::Write));
      return;
    }
    ok(r);
  } else {
    fail(r, dosError::kInvalidFunction);
  }
}

}  // namespace platform
