#pragma once
// A fresh emulated PC on an anonymous image, bound to the machine layer for
// the test's lifetime, as the program's start binds it.
#include <memory>

#include "machine/cpu.h"
#include "platform/host/host.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"

namespace support {

struct BootedPc {
  explicit BootedPc(const platform::PcConfig& config = {}, platform::Host* host = nullptr)
      : image(platform::PcImage::anonymous(config)),
        pc(host != nullptr ? std::make_unique<platform::Pc>(*image, host)
                           : std::make_unique<platform::Pc>(*image)) {
    machine::bindPc(pc.get());
  }
  ~BootedPc() { machine::bindPc(nullptr); }
  BootedPc(const BootedPc&) = delete;
  BootedPc& operator=(const BootedPc&) = delete;

  std::unique_ptr<platform::PcImage> image;
  std::unique_ptr<platform::Pc> pc;
};

}  // namespace support
