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

namespace runtimetest {

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/morvel-rt-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    platform::PcConfig config;
    config.driveRoot[3] = root;
    image = platform::PcImage::anonymous(config);
    pc = std::make_unique<platform::Pc>(*image);
    machine::bindPc(pc.get());
    runtime::initRuntime();
  }
  void TearDown() override {
    machine::bindPc(nullptr);
    pc.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  void makeFile(const std::string& rel, const std::string& content) {
    std::filesystem::path p = std::filesystem::path(root) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
  std::string readHost(const std::string& rel) {
    std::ifstream in(std::filesystem::path(root) / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string root;
  std::unique_ptr<platform::PcImage> image;
  std::unique_ptr<platform::Pc> pc;
};

}  // namespace runtimetest
