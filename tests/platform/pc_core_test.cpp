#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/bios_data_layout.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"

using namespace platform;

TEST(PcCore, HooksChainThroughSavedVectors) {
  auto image = PcImage::anonymous(PcConfig{});
  Pc pc(*image);
  int calls = 0;
  FarPtr bios = pc.vector(0x60);
  FarPtr first = pc.registerHandler([&](Pc&, Regs&) { calls += 1; });
  pc.setVector(0x60, first);
  FarPtr saved = pc.vector(0x60);
  FarPtr hook = pc.registerHandler([&](Pc& p, Regs& r) {
    p.callFar(saved, r);
    calls += 10;
  });
  pc.setVector(0x60, hook);
  Regs r;
  pc.interrupt(0x60, r);
  EXPECT_EQ(calls, 11);
  EXPECT_TRUE(bios.isNull());
  EXPECT_EQ(hook.segment, kBiosSegment);
}

TEST(PcCore, StaleVectorFallsBackToTheBiosHandler) {
  auto image = PcImage::anonymous(PcConfig{});
  Pc pc(*image);
  // A vector left behind by a program that is gone names no handler here.
  pc.setVector(0x08, FarPtr{0x9000, kBiosSegment});
  uint32_t before = pc.peek16(bda::kSegment, bda::kTicksLow);
  pc.timerTick();
  EXPECT_EQ(pc.peek16(bda::kSegment, bda::kTicksLow), uint16_t(before + 1));
}

// A second process on the image of one that ended with its hooks installed
// (a run that ended inside the documentation viewer): the new PC gives every
// vector into the handler area back its power-on value, even where the new
// process registers its own hook at the very same address.
TEST(PcCore, ReusedImageGetsTheVectorsOfAGoneProcessBack) {
  auto image = PcImage::anonymous(PcConfig{});
  FarPtr fontVector, otherBios, gone;
  {
    Pc first(*image);
    fontVector = first.vector(0x43);
    otherBios = first.biosHandlerAddress(0x10);
    gone = first.registerHandler([](Pc&, Regs&) {});
    first.setVector(0x08, gone);
    first.setVector(0x09, first.registerHandler([](Pc&, Regs&) {}));
    first.setVector(0x60, first.registerHandler([](Pc&, Regs&) {}));
    first.setVector(0x61, otherBios);
    first.setVector(0x62, FarPtr{0x0000, 0x1234});  // conventional memory: not ours to judge
  }
  Pc second(*image);
  EXPECT_EQ(second.vector(0x08), second.biosHandlerAddress(0x08));
  EXPECT_EQ(second.vector(0x09), second.biosHandlerAddress(0x09));
  EXPECT_TRUE(second.vector(0x60).isNull());
  EXPECT_EQ(second.vector(0x61), otherBios);
  EXPECT_EQ(second.vector(0x62), (FarPtr{0x0000, 0x1234}));
  EXPECT_EQ(second.vector(0x43), fontVector);
  int calls = 0;
  EXPECT_EQ(second.registerHandler([&](Pc&, Regs&) { ++calls; }), gone);
  uint16_t before = second.peek16(bda::kSegment, bda::kTicksLow);
  second.timerTick();
  EXPECT_EQ(second.peek16(bda::kSegment, bda::kTicksLow), uint16_t(before + 1));
  EXPECT_EQ(calls, 0);
}

TEST(PcCore, ConfigOptionsParseAndRefuse) {
  struct Case {
    const char* options;
    bool ok;
  } cases[] = {
      {"", true},
      {"adapter=ega,display=mono,mouse=no,disks=2,drive.d=/srv", true},
      {"adapter=hercules", false},
      {"display=green", false},
      {"mouse=maybe", false},
      {"disks=9", false},
      {"drive.E=relative/path", false},
      {"speed=fast", false},
      {"adapter", false},
  };
  for (const auto& c : cases) {
    PcConfig config;
    std::string error;
    EXPECT_EQ(parsePcConfig(c.options, config, error), c.ok) << c.options << ": " << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << c.options;
    }
  }
  PcConfig config;
  std::string error;
  ASSERT_TRUE(parsePcConfig("adapter=ega64k,drive.D=/srv/", config, error));
  EXPECT_EQ(config.adapter, Adapter::Ega64k);
  EXPECT_EQ(config.driveRoot[3], "/srv");
  EXPECT_EQ(config.driveRoot[2], "/");
}

// The drive map has a fixed room in the image header: what does not fit is
// left out, and the current directories after it stay untouched.
TEST(PcCore, DriveMapIsBoundedWhereItIsWritten) {
  PcConfig config;
  config.driveRoot[2] = "/" + std::string(1000, 'c');
  config.driveRoot[3] = "/" + std::string(1000, 'd');
  config.driveRoot[4] = "/e";
  EXPECT_FALSE(driveMapFits(config));
  auto image = PcImage::anonymous(config);
  const ImageHeader& h = image->header();
  for (const auto& dir : h.currentDir) EXPECT_EQ(dir[0], 0);
  EXPECT_EQ(image->driveRoot(2), config.driveRoot[2]);
  EXPECT_EQ(image->driveRoot(3), "") << "no room left for D:";
  EXPECT_EQ(image->driveRoot(4), "/e");
  config.driveRoot[3].clear();
  EXPECT_TRUE(driveMapFits(config));
}
