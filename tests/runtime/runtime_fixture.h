/*
 * Gives each test its own booted machine and scratch folder, and lets it make and read files there
 * from the host side.
 */
#pragma once
// A fresh PC bound for the runtime, its D: a temporary host folder, and the
// runtime at program start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "machine/cpu.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "runtime/init.h"
#include "support/booted_pc.h"
#include "support/temp_dir.h"

namespace runtimetest {

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PcConfig config;
    config.driveRoot[3] = root;  // D:
    booted = std::make_unique<support::BootedPc>(config);
    image = booted->image.get();
    pc = booted->pc.get();
    // Comes last, since the runtime starts on the machine booted above.
    runtime::initRuntime();
  }
  // Shuts the machine down while its D: folder still exists; image and pc only point into it and
  // are invalid afterwards.
  void TearDown() override { booted.reset(); }
  void makeFile(const std::string& rel, const std::string& content) {
    std::filesystem::path p = std::filesystem::path(root) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
  std::string readHost(const std::string& rel) {
    std::ifstream in(std::filesystem::path(root) / rel, std::ios::binary);
    // A file that can't be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Must stay above root, which is initialised from it.
  support::TempDir temp{"morvel-rt"};
  std::string root = temp.str();
  std::unique_ptr<support::BootedPc> booted;
  platform::PcImage* image = nullptr;
  platform::Pc* pc = nullptr;
};

}  // namespace runtimetest
