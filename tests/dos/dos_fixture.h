#pragma once
// A fresh PC whose D: is a temporary host folder, with helpers that call
// int 21h the way a program does: strings in memory, registers in and out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/dos/dos.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "support/booted_pc.h"
#include "support/temp_dir.h"

namespace dostest {

using namespace platform;

constexpr uint16_t kSeg = 0x3000;
constexpr uint16_t kPathA = 0x0000;
constexpr uint16_t kPathB = 0x0200;
constexpr uint16_t kData = 0x1000;
constexpr uint16_t kDta = 0x0800;

class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PcConfig config;
    config.driveRoot[3] = root;  // D:
    booted = std::make_unique<support::BootedPc>(config);
    image = booted->image.get();
    pc = booted->pc.get();
  }
  void TearDown() override { booted.reset(); }

  void put(uint16_t off, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) pc->poke8(kSeg, uint16_t(off + i), uint8_t(s[i]));
    pc->poke8(kSeg, uint16_t(off + s.size()), 0);
  }
  std::string get(uint16_t off, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += char(pc->peek8(kSeg, uint16_t(off + i)));
    return s;
  }
  // int 21h with AX, the path in DS:DX and CX; returns the registers after.
  Regs call(uint16_t ax, const std::string& path = "", uint16_t cx = 0) {
    Regs r;
    r.ax = ax;
    r.cx = cx;
    r.ds = kSeg;
    r.dx = kPathA;
    put(kPathA, path);
    pc->interrupt(0x21, r);
    return r;
  }
  Regs callRegs(Regs r) {
    pc->interrupt(0x21, r);
    return r;
  }
  // The error number of a call, 0 when carry is clear.
  static uint16_t error(const Regs& r) { return r.carry ? r.ax : 0; }

  void makeFile(const std::string& rel, const std::string& content, mode_t mode = 0644) {
    std::filesystem::path p = std::filesystem::path(root) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    chmod(p.c_str(), mode);
  }
  std::string readHost(const std::string& rel) {
    std::ifstream in(std::filesystem::path(root) / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  support::TempDir temp{"morvel-dos"};
  std::string root = temp.str();
  std::unique_ptr<support::BootedPc> booted;
  PcImage* image = nullptr;
  Pc* pc = nullptr;
};

}  // namespace dostest
