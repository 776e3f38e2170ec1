#pragma once
// DOS, int 21h: files by handle, find-first with its DTA, delete, rename,
// select disk, current directories, interrupt vectors and standard output,
// over the host's file system through the drive map of the PC image.
// Besides DOS's own functions, one of Morvel's: F0h moves a file into place
// under a name that may exist (AL=00h, replaced in one step) or must not
// (AL=01h, 80 when it does), and commits the folder; DOS's 56h rename never
// replaces a file. F1h gives the host's name of a DOS path that exists
// (AL=00h: DS:DX the DOS path, ES:DI a buffer of CX bytes; AX = 0 a file,
// 1 a folder) or the DOS name of a host path (AL=01h), for the runtime's
// work on the host's files. F2h holds locks on a folder (DS:DX a DOS path of
// a folder that exists), each for as long as the handle in AX stays open
// (3Eh closes it; the process's end does too): AL=00h the folder's write
// lock, which one handle holds at a time (CX the milliseconds to wait for
// it, then 33); AL=01h the mark that a program works on the folder, CX = 1
// when another handle marks it too; AL=02h no handle, only CX = 1 when any
// handle marks it. Saves and the removal of leftovers take the write lock,
// so that a folder's half-made files are never removed under their writer;
// a running menu keeps the mark. Where the host cannot lock, the write lock
// is given without holding anything and the mark is never seen.
// Host file descriptors belong to this process and are not in the image.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/dos_fs.h"
#include "platform/pc.h"

namespace platform {

constexpr int kDosHandles = 20;  // handles 0-4 standard, files from 5
constexpr int kFirstFileHandle = 5;
constexpr int kDosSearches = 16;          // find-first searches kept at a time
constexpr uint8_t kMoveIntoPlace = 0xF0;  // Morvel's own function, see above
constexpr uint8_t kHostPaths = 0xF1;      // Morvel's own function, see above
constexpr uint8_t kFolderLocks = 0xF2;    // Morvel's own function, see above

class Dos {
 public:
  explicit Dos(Pc& pc);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  void powerOn();
  void int21(Regs& r);
  const DosFileSystem& fileSystem() const { return fs_; }
  // Expands a path against the image's current drive and directories.
  uint16_t expand(const std::string& path, DosPath& out) const;

 private:
  struct OpenFile {
    int fd = -1;
    uint8_t access = 0;  // 0 read, 1 write, 2 read and write
  };
  struct Search {
    std::vector<DosDirEntry> matches;
    uint16_t generation = 0;
  };

  // Results: carry clear, or carry set with AX = the error number.
  static void ok(Regs& r) { r.carry = false; }
  static void fail(Regs& r, uint16_t error) {
    r.carry = true;
    r.ax = error;
  }
  // An ASCIIZ path at seg:off without its trailing blanks; false when it has
  // no end within reach.
  bool readString(uint16_t seg, uint16_t off, std::string& out) const;
  // The path at seg:off, expanded and looked up.
  bool resolve(uint16_t seg, uint16_t off, Regs& r, DosPath& path, HostLookup& found);
  // As resolve, and the file or folder must exist (else the call fails with 2).
  bool resolveExisting(uint16_t seg, uint16_t off, Regs& r, DosPath& path, HostLookup& found);
  bool resolveMove(Regs& r, HostLookup& oldFile, HostLookup& newFile, DosPath& to);
  OpenFile* file(uint16_t handle);
  // The open file of handle BX, or null after failing the call with 6.
  OpenFile* fileOrFail(Regs& r);
  int freeHandle() const;
  DosCwd cwd() const;

  // Standard output, disks, vectors (dos.cpp).
  void writeConsole(uint16_t handle, const uint8_t* data, size_t n);
  // Files by handle (dos_files.cpp).
  void createFile(Regs& r, bool onlyNew);
  void openFile(Regs& r);
  void closeFile(Regs& r);
  void commitFile(Regs& r);
  void readFile(Regs& r);
  void writeFile(Regs& r);
  void seekFile(Regs& r);
  void fileTime(Regs& r);
  void deleteFile(Regs& r);
  void renameFile(Regs& r);
  void moveIntoPlace(Regs& r);
  // Morvel's F1h (dos_host_paths.cpp).
  void hostPaths(Regs& r);
  // Morvel's F2h (dos_locks.cpp).
  void folderLocks(Regs& r);
  void attributes(Regs& r);
  // Directories and searches (dos_dirs.cpp).
  void makeDirectory(Regs& r);
  void removeDirectory(Regs& r);
  void changeDirectory(Regs& r);
  void currentDirectory(Regs& r);
  void findFirst(Regs& r);
  void findNext(Regs& r);
  void writeDta(const DosDirEntry& e, uint16_t slot, uint16_t generation, uint32_t next);

  Pc& pc_;
  DosFileSystem fs_;
  std::array<OpenFile, kDosHandles> files_{};
  std::array<Search, kDosSearches> searches_{};
  uint16_t nextSearch_ = 0;
  FarPtr dta_;
};

}  // namespace platform
