/*
 * Makes int 21h calls as a program would, then checks the registers that come back and, where
 * files change, the host folder behind D:. The fixture tests load a Regs, pass it through call or
 * callRegs and read failures through error, where 0 means carry was clear. A handle from one step
 * goes in BX to the next, so the order of calls within a test matters. Two tests do without the
 * fixture: one feeds errno values straight to the mapping function, the other builds its own PC to
 * look at text memory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "common/bios_data_layout.h"
#include "dos/dos_fixture.h"
#include "platform/dos/dos_errors.h"

namespace dostest {
namespace {

TEST_F(DosTest, CreateWriteSeekReadTruncate) {
  Regs r = call(0x3C00, "d:\\data.bin");
  ASSERT_FALSE(r.carry);
  uint16_t h = r.ax;
  EXPECT_GE(h, 5);
  put(kData, "HELLO WORLD");
  Regs w;
  w.ax = 0x4000, w.bx = h, w.cx = 11, w.ds = kSeg, w.dx = kData;
  w = callRegs(w);
  ASSERT_FALSE(w.carry);
  EXPECT_EQ(w.ax, 11);
  // Back 5 from the end, read what is there.
  Regs s;
  // CX:DX is a signed 32-bit offset: FFFF:FFFB is -5, which from the end of the 11 bytes is
  // position 6, returned in DX:AX.
  s.ax = 0x4202, s.bx = h, s.cx = 0xFFFF, s.dx = 0xFFFB;
  s = callRegs(s);
  ASSERT_FALSE(s.carry);
  EXPECT_EQ(s.dx, 0);
  EXPECT_EQ(s.ax, 6);
  Regs rd;
  // Reaching the end of the file after 5 of the 100 bytes is a short count, not an error. The
  // buffer lies 100h past the written text, so old bytes cannot pass for the answer.
  rd.ax = 0x3F00, rd.bx = h, rd.cx = 100, rd.ds = kSeg, rd.dx = kData + 0x100;
  rd = callRegs(rd);
  ASSERT_FALSE(rd.carry);
  EXPECT_EQ(rd.ax, 5);
  EXPECT_EQ(get(kData + 0x100, 5), "WORLD");
  // A write of 0 bytes at position 5 cuts the file there.
  s.ax = 0x4200, s.cx = 0, s.dx = 5;
  // s holds the registers returned by the first seek, so this relies on that call having left the
  // handle in BX; w below is reused in the same way.
  callRegs(s);
  w.ax = 0x4000, w.cx = 0;
  EXPECT_FALSE(callRegs(w).carry);
  Regs c;
  c.ax = 0x3E00, c.bx = h;
  EXPECT_FALSE(callRegs(c).carry);
  EXPECT_EQ(readHost("DATA.BIN"), "HELLO");
  // The handle is gone now.
  EXPECT_EQ(error(callRegs(c)), 6);
  // Create truncates an existing file.
  r = call(0x3C00, "D:\\DATA.BIN");
  ASSERT_FALSE(r.carry);
  c.bx = r.ax;
  callRegs(c);
  EXPECT_EQ(readHost("DATA.BIN"), "");
}

// The low bits of AL choose the access: 0 reads, 1 writes, 2 does both, and 3 is no mode, hence
// error 12. A mismatch shows at the read or write, not at the open.
TEST_F(DosTest, OpenAccessModes) {
  makeFile("f.txt", "abc");
  Regs r = call(0x3D00, "D:\\F.TXT");
  ASSERT_FALSE(r.carry);
  Regs w;
  w.ax = 0x4000, w.bx = r.ax, w.cx = 1, w.ds = kSeg, w.dx = kData;
  EXPECT_EQ(error(callRegs(w)), 5) << "writing a file opened for reading";
  r = call(0x3D01, "D:\\F.TXT");
  ASSERT_FALSE(r.carry);
  Regs rd;
  rd.ax = 0x3F00, rd.bx = r.ax, rd.cx = 1, rd.ds = kSeg, rd.dx = kData;
  EXPECT_EQ(error(callRegs(rd)), 5) << "reading a file opened for writing";
  EXPECT_EQ(error(call(0x3D03, "D:\\F.TXT")), 12);
}

// A FIFO with no writer, a device or a link to one is no disk file: open and
// create refuse it at once as access denied, and the regular file beside them
// still opens.
TEST_F(DosTest, FifosAndDevicesAreRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo((root + "/PIPE").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", root + "/ZERO");
  std::filesystem::create_symlink("/dev/null", root + "/NULL");
  makeFile("FILE", "x");
  alarm(20);  // a blocking open would otherwise hang the suite
  for (const char* path : {"D:\\PIPE", "D:\\ZERO", "D:\\NULL"}) {
    for (uint16_t ax : {0x3D00, 0x3D01, 0x3D02, 0x3C00}) {
      EXPECT_EQ(error(call(ax, path)), 5) << std::hex << ax << " " << path;
    }
  }
  alarm(0);
  Regs r = call(0x3D02, "D:\\FILE");
  ASSERT_FALSE(r.carry);
  put(kData, "y");
  Regs w;
  w.ax = 0x4000, w.bx = r.ax, w.cx = 1, w.ds = kSeg, w.dx = kData;
  EXPECT_EQ(callRegs(w).ax, 1);
  EXPECT_EQ(readHost("FILE"), "y");
}

TEST_F(DosTest, ErrorsOfPathOperations) {
  makeFile("sub/a.txt", "a");
  makeFile("b.txt", "b");
  // The rows share one folder, which works because each is refused and so changes nothing. For
  // files, 2 means the last name is missing and 3 that the way to it is, be it a missing folder, a
  // plain file used as one or an unmapped drive. Open does not expand wildcards: *.TXT gives 2
  // although B.TXT is there.
  struct Case {
    uint16_t ax;
    const char* path;
    uint16_t error;
  } cases[] = {
      {0x3D00, "D:\\MISSING.TXT", 2},
      {0x3D00, "D:\\NODIR\\A.TXT", 3},
      {0x3D00, "D:\\B.TXT\\A.TXT", 3},
      {0x3D00, "D:\\SUB", 5},
      {0x3D00, "Q:\\A.TXT", 3},
      {0x3D00, "D:\\*.TXT", 2},
      {0x3C00, "D:\\NODIR\\NEW.TXT", 3},
      {0x3C00, "D:\\SUB", 5},
      {0x4100, "D:\\MISSING.TXT", 2},
      {0x4100, "D:\\SUB", 5},
      {0x3900, "D:\\SUB", 5},
      {0x3A00, "D:\\NODIR", 3},
      {0x3B00, "D:\\NODIR", 3},
      {0x3B00, "D:\\B.TXT", 3},
      {0x3A00, "D:\\SUB", 5},  // not empty
      {0x4300, "D:\\MISSING.TXT", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error(call(c.ax, c.path)), c.error) << std::hex << c.ax << " " << c.path;
  }
  EXPECT_EQ(error(call(0x6C00)), 1) << "an unknown function";
}

TEST_F(DosTest, RenameAndDelete) {
  makeFile("old.dat", "x");
  makeFile("taken.dat", "y");
  put(kPathB, "D:\\TAKEN.DAT");
  Regs r;
  // The old name is at DS:DX and the new one at ES:DI. callRegs works on a copy, so r keeps its
  // input and the cases below just rewrite the strings.
  r.ax = 0x5600, r.ds = kSeg, r.dx = kPathA, r.es = kSeg, r.di = kPathB;
  put(kPathA, "D:\\OLD.DAT");
  EXPECT_EQ(error(callRegs(r)), 5) << "renaming onto an existing file";
  put(kPathB, "D:\\NODIR\\NEW.DAT");
  EXPECT_EQ(error(callRegs(r)), 3);
  put(kPathB, "C:\\NEW.DAT");
  EXPECT_EQ(error(callRegs(r)), 17);
  put(kPathB, "D:\\NEW.DAT");
  EXPECT_FALSE(callRegs(r).carry);
  EXPECT_EQ(readHost("NEW.DAT"), "x");
  EXPECT_FALSE(std::filesystem::exists(root + "/old.dat"));
  // NEW.DAT exists by now, so both names are wrong; the missing source is reported ahead of the
  // taken target.
  EXPECT_EQ(error(callRegs(r)), 2) << "the old name is gone";
  EXPECT_FALSE(call(0x4100, "D:\\new.dat").carry);
  EXPECT_FALSE(std::filesystem::exists(root + "/NEW.DAT"));
}

// 5Bh makes a file only where nothing of its name is, a dangling link
// included, and so never writes through a link.
TEST_F(DosTest, CreateNewRefusesAnyExistingName) {
  makeFile("taken.dat", "mine");
  std::filesystem::create_symlink(root + "/elsewhere", root + "/LINK.DAT");
  EXPECT_EQ(error(call(0x5B00, "D:\\TAKEN.DAT")), 80);
  EXPECT_EQ(error(call(0x5B00, "D:\\LINK.DAT")), 80);
  EXPECT_FALSE(std::filesystem::exists(root + "/elsewhere"));
  EXPECT_EQ(readHost("taken.dat"), "mine");
  Regs r = call(0x5B00, "D:\\NEW.DAT");
  ASSERT_FALSE(r.carry);
  put(kData, "new");
  Regs w;
  w.ax = 0x4000, w.bx = r.ax, w.cx = 3, w.ds = kSeg, w.dx = kData;
  EXPECT_FALSE(callRegs(w).carry);
  w.ax = 0x3E00;
  EXPECT_FALSE(callRegs(w).carry);
  EXPECT_EQ(readHost("NEW.DAT"), "new");
}

// Morvel's own F0h: AL=00h replaces the new name in one step, AL=01h refuses
// it with 80; both take no directory and keep to one drive, as 56h does.
TEST_F(DosTest, MoveIntoPlaceReplacesOrRefusesInOneStep) {
  std::filesystem::create_directory(root + "/SUB");
  const struct {
    uint8_t al;
    const char* to;
    uint16_t error;
    const char* dat;  // MORVEL.DAT after
  } cases[] = {
      {0, "D:\\MORVEL.DAT", 0, "new"},  {1, "D:\\MORVEL.DAT", 80, "old"},
      {1, "D:\\FRESH.DAT", 0, "old"},   {0, "D:\\SUB", 5, "old"},
      {0, "C:\\MORVEL.DAT", 17, "old"}, {0, "D:\\NODIR\\X.DAT", 3, "old"},
      {2, "D:\\MORVEL.DAT", 1, "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    // Each row needs both files afresh, since a successful move uses up NEW.TMP and may replace
    // MORVEL.DAT. FRESH.DAT is left from its row and read after the loop.
    makeFile("MORVEL.DAT", "old");
    makeFile("NEW.TMP", "new");
    put(kPathA, "D:\\NEW.TMP");
    put(kPathB, c.to);
    Regs r;
    r.ax = uint16_t(0xF000 | c.al), r.ds = kSeg, r.dx = kPathA, r.es = kSeg, r.di = kPathB;
    EXPECT_EQ(error(callRegs(r)), c.error);
    EXPECT_EQ(readHost("MORVEL.DAT"), c.dat);
    EXPECT_EQ(std::filesystem::exists(root + "/NEW.TMP"), c.error != 0);
  }
  EXPECT_EQ(readHost("FRESH.DAT"), "new");
  put(kPathA, "D:\\NONE.TMP");
  Regs r;
  // The string at ES:DI is still the last row's D:\MORVEL.DAT, a valid target, so the missing
  // source alone explains the 2.
  r.ax = 0xF000, r.ds = kSeg, r.dx = kPathA, r.es = kSeg, r.di = kPathB;
  EXPECT_EQ(error(callRegs(r)), 2);
}

TEST_F(DosTest, HostPathsOfDosPathsAndBack) {
  makeFile("SUB/PROG.EXE", "x");
  // AL=00h turns a DOS path into a host path and AL=01h goes back. CX carries room, the size of
  // the answer's buffer; on success AX is kind, 1 for a folder and 0 for a file.
  const struct {
    uint8_t al;
    const char* path;
    uint16_t room;
    uint16_t error;
    uint16_t kind;
    std::string answer;
  } cases[] = {
      {0, "D:\\SUB\\PROG.EXE", 512, 0, 0, root + "/SUB/PROG.EXE"},
      {0, "d:\\sub", 512, 0, 1, root + "/SUB"},
      {0, "D:\\SUB\\NONE.EXE", 512, 2, 0, ""},
      {0, "D:\\NODIR\\X.EXE", 512, 3, 0, ""},
      {0, "D:\\SUB\\PROG.EXE", 4, 8, 0, ""},  // no room for the answer
      {1, "", 512, 0, 0, ""},                 // filled in below: the host path back
      {2, "D:\\SUB", 512, 1, 0, ""},
  };
  for (auto c : cases) {
    std::string path = c.path;
    if (c.al == 1) {
      path = root + "/SUB/PROG.EXE";
      c.answer = "D:\\SUB\\PROG.EXE";
    }
    SCOPED_TRACE(path);
    put(kPathA, path);
    Regs r;
    r.ax = uint16_t(0xF100 | c.al), r.ds = kSeg, r.dx = kPathA, r.es = kSeg, r.di = kPathB;
    r.cx = c.room;
    r = callRegs(r);
    EXPECT_EQ(error(r), c.error);
    if (c.error == 0) {
      EXPECT_EQ(r.ax, c.kind);
      // One byte more than the text is compared, so the closing zero is checked too.
      EXPECT_EQ(get(kPathB, c.answer.size() + 1), c.answer + std::string(1, '\0'));
    }
  }
}

TEST_F(DosTest, TwentyHandlesInAll) {
  makeFile("f", "");
  int opened = 0;
  // The five standard handles count towards the 20, which leaves 15 for files; the sixteenth open
  // gets error 4. The bound of 30 ends the loop should the limit not hold.
  for (; opened < 30; ++opened) {
    Regs r = call(0x3D00, "D:\\F");
    if (r.carry) {
      EXPECT_EQ(r.ax, 4);
      break;
    }
  }
  EXPECT_EQ(opened, 15);
}

TEST_F(DosTest, AttributesAndDateTime) {
  makeFile("ro.txt", "r", 0444);
  makeFile("rw.txt", "w", 0644);
  EXPECT_EQ(call(0x4300, "D:\\RO.TXT").cx & 0x01, 0x01);
  EXPECT_EQ(call(0x4300, "D:\\RW.TXT").cx & 0x01, 0x00);
  EXPECT_EQ(call(0x4300, "D:\\").cx & 0x10, 0x10);
  EXPECT_FALSE(call(0x4301, "D:\\RW.TXT", 0x01).carry);
  EXPECT_EQ(call(0x4300, "D:\\RW.TXT").cx & 0x01, 0x01);

  Regs o = call(0x3D02, "D:\\RO.TXT");
  // Root may write to a file of mode 0444, so the refusal is expected of other users alone.
  if (geteuid() != 0) {
    EXPECT_EQ(error(o), 5);
  }
  o = call(0x3D00, "D:\\RO.TXT");
  ASSERT_FALSE(o.carry);
  Regs t;
  // The time packs hours, minutes and seconds divided by two, so 13, 30 and 10 stand for 13:30:20.
  // The date packs years since 1980, month and day.
  t.ax = 0x5701, t.bx = o.ax, t.cx = (13 << 11) | (30 << 5) | 10, t.dx = (44 << 9) | (6 << 5) | 15;
  EXPECT_FALSE(callRegs(t).carry);
  // CX and DX are cleared first, so the values compared below must come from this call and not
  // from the one that set them.
  t.ax = 0x5700, t.cx = t.dx = 0;
  t = callRegs(t);
  EXPECT_EQ(t.cx, (13 << 11) | (30 << 5) | 10);
  EXPECT_EQ(t.dx, (44 << 9) | (6 << 5) | 15);
}

// The operation can decide the number: EIO is 29 on a write and 30 on a read. An errno of 0 maps
// to 0, no error.
TEST(DosErrors, HostErrorsMapToDosNumbers) {
  struct Case {
    int err;
    DosOp op;
    uint16_t dos;
  } cases[] = {
      {ENOENT, DosOp::Other, 2}, {ENOTDIR, DosOp::Other, 3}, {EMFILE, DosOp::Other, 4},
      {ENFILE, DosOp::Other, 4}, {EACCES, DosOp::Other, 5},  {EPERM, DosOp::Other, 5},
      {EISDIR, DosOp::Other, 5}, {EBADF, DosOp::Other, 6},   {ENOMEM, DosOp::Other, 8},
      {EXDEV, DosOp::Other, 17}, {EEXIST, DosOp::Other, 80}, {EROFS, DosOp::Write, 150},
      {EIO, DosOp::Write, 29},   {EIO, DosOp::Read, 30},     {ENOSPC, DosOp::Write, 101},
      {0, DosOp::Other, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dosErrorFromErrno(c.err, c.op), c.dos) << "errno " << c.err;
  }
}

}  // namespace
}  // namespace dostest

namespace dostest {
namespace {

TEST_F(DosTest, VectorsVersionAndStandardOutput) {
  // 25h takes the vector from DS:DX and 35h hands it back in ES:BX, so the address goes in through
  // one register pair and out through another.
  FarPtr hook = pc->registerHandler([](Pc&, Regs&) {});
  EXPECT_FALSE(callRegs(Regs{.ax = 0x2509, .dx = hook.offset, .ds = hook.segment}).carry);
  EXPECT_EQ(pc->vector(0x09), hook);
  Regs v = callRegs(Regs{.ax = 0x3509});
  EXPECT_EQ(v.es, hook.segment);
  EXPECT_EQ(v.bx, hook.offset);
  EXPECT_EQ(callRegs(Regs{.ax = 0x3000}).ax, 0x0005);

  testing::internal::CaptureStdout();
  put(kData, "Overlay$ignored");
  callRegs(Regs{.ax = 0x0900, .dx = kData, .ds = kSeg});
  callRegs(Regs{.ax = 0x0200, .dx = '!'});
  put(kData, "\r\n");
  Regs w = callRegs(Regs{.ax = 0x4000, .bx = 1, .cx = 2, .dx = kData, .ds = kSeg});
  EXPECT_EQ(w.ax, 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Overlay!\r\n");
}

}  // namespace
}  // namespace dostest

// Standard output is also the PC's text screen, so what a program printed is
// there to look at later; in graphics modes only the host sees it.
TEST(DosConsole, StandardOutputAlsoGoesToTheTextScreen) {
  auto image = platform::PcImage::anonymous(platform::PcConfig{});
  platform::Pc pc(*image);
  // Linear 30000h is the 3000h:0000 that DS:DX points to. The length goes in CX, so the text needs
  // no end mark.
  auto print = [&](const char* text) {
    size_t n = std::strlen(text);
    std::memcpy(pc.memory() + 0x30000, text, n);
    platform::Regs r;
    r.ax = 0x4000;
    r.bx = 1;
    r.cx = uint16_t(n);
    r.ds = 0x3000;
    r.dx = 0;
    pc.interrupt(0x21, r);
  };
  platform::Regs m;
  m.ax = 0x0003;
  pc.interrupt(0x10, m);
  print("Hi\r\n");
  // Text memory pairs each character with an attribute byte, so the second character is at offset
  // 2.
  EXPECT_EQ(pc.memory()[0xB8000], 'H');
  EXPECT_EQ(pc.memory()[0xB8002], 'i');
  // The cursor word holds the column in its low byte and the row in its high byte, hence the +1.
  EXPECT_EQ(pc.peek8(bda::kSegment, bda::cursorPosition(0) + 1), 1)
      << "the cursor is on the next row";
  // Setting the mode puts the cursor back at column 0; an X drawn as text would have moved it to
  // 1.
  m.ax = 0x0012;
  pc.interrupt(0x10, m);
  print("X");
  EXPECT_EQ(pc.peek8(bda::kSegment, bda::cursorPosition(0)), 0)
      << "nothing is drawn in graphics mode";
}
