/*
 * Calls the disk services through interrupt 13h, as a program would, and checks which drives
 * answer and where a seek leaves the heads.
 */
#include "platform/bios/disks.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/image/pc_image.h"
#include "platform/pc.h"

using namespace platform;

namespace {

Regs int13(Pc& pc, uint8_t ah, uint8_t dl, uint16_t cx = 0, uint8_t dh = 0) {
  Regs r;
  r.ax = uint16_t(ah << 8);
  r.cx = cx;
  r.dx = uint16_t(dh << 8 | dl);
  pc.interrupt(0x13, r);
  return r;
}

}  // namespace

TEST(Disks, ParametersAndSeekForEachConfiguredDisk) {
  struct Case {
    uint8_t disks;
    int parkable;  // disks 80h.. that answer 08h and take the seek
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {4, 4}};
  for (const Case& c : cases) {
    PcConfig config;
    config.disks = c.disks;
    auto image = PcImage::anonymous(config);
    Pc pc(*image);
    // Five drives are tried, so even with four disks there is one that must be refused.
    for (int n = 0; n < 5; ++n) {
      uint8_t dl = uint8_t(0x80 + n);
      Regs p = int13(pc, 0x08, dl);
      bool exists = n < c.parkable;
      EXPECT_EQ(p.carry, !exists) << int(c.disks) << " disks, drive " << n;
      if (!exists) {
        EXPECT_EQ(p.ah(), 0x01);
        EXPECT_TRUE(int13(pc, 0x0C, dl, 0xFFFF, 15).carry);
        continue;
      }
      EXPECT_EQ(p.ah(), 0);
      EXPECT_EQ(p.dl(), c.disks);
      // CH holds the low eight bits of the cylinder, and the top two bits of CL the rest: 300h +
      // FFh = 1023. The low six bits of CL give sector 63.
      EXPECT_EQ(p.ch(), 0xFF);
      EXPECT_EQ(p.cl(), 0xFF) << "cylinder 1023, sector 63";
      EXPECT_EQ(p.dh(), 15);
      // Park: seek with CH, CL, DH exactly as 08h gave them.
      Regs s = int13(pc, 0x0C, dl, p.cx, p.dh());
      EXPECT_FALSE(s.carry);
      EXPECT_EQ(s.ah(), 0);
      EXPECT_EQ(pc.disks().headCylinder(n), 1023);
    }
  }
}

TEST(Disks, RefusesWhatNoDiskHas) {
  auto image = PcImage::anonymous(PcConfig{});
  Pc pc(*image);
  EXPECT_TRUE(int13(pc, 0x08, 0x00).carry) << "no floppy drives";
  // Heads count from 0, so 15 is the last one.
  Regs s = int13(pc, 0x0C, 0x80, 0x0001, 16);  // head 16 of 16
  EXPECT_TRUE(s.carry);
  EXPECT_EQ(s.ah(), 0x40);
  EXPECT_EQ(int13(pc, 0x01, 0x80).al(), 0x40) << "status of the last operation";
  // CX 0A01h means cylinder 10, sector 1.
  EXPECT_FALSE(int13(pc, 0x0C, 0x80, 0x0A01, 3).carry);
  EXPECT_EQ(pc.disks().headCylinder(0), 10);
  // An unknown function fails with status 01h, unlike the 40h of a failed seek.
  Regs u = int13(pc, 0x42, 0x80);
  EXPECT_TRUE(u.carry);
  EXPECT_EQ(u.ah(), 0x01);
}
