#pragma once
// The front-ends a start may open, one line each in front_ends.cpp, in the
// order a start without MORVEL_HOST tries them.
#include <memory>
#include <span>
#include <string>

#include "platform/host/host.h"
#include "platform/host/select/boot.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"

namespace platform {

struct FrontEndEntry {
  const char* name;         // MORVEL_HOST=name
  const char* description;  // for "built without ..."
  FrontEnd kind;            // what the launcher's console follows
  // Whether a start without MORVEL_HOST takes it.
  bool (*suits)(const BootSettings&);
  // Null when this program was built without it.
  std::unique_ptr<Host> (*open)(Pc&, std::string& error);
  // Taken where it suits, but no value of MORVEL_HOST.
  bool automaticOnly = false;
  // Opened in its place when it cannot start.
  const char* fallback = nullptr;
};

std::span<const FrontEndEntry> frontEnds();
// The entry of `name`, null for none.
const FrontEndEntry* findFrontEnd(const std::string& name);

}  // namespace platform
