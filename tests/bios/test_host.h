#pragma once
// A host for the device tests: counts idle points by kind and runs what the
// test wants at each one, without letting time pass unless asked to.
#include <functional>
#include <vector>

#include "platform/host/host.h"
#include "platform/pc.h"

struct TestHost : platform::Host {
  std::vector<platform::Poll> polls;
  std::function<void(platform::Pc&)> onIdle;
  int speakerChanges = 0;
  std::vector<std::pair<int, int>> warps;

  void idle(platform::Pc& pc, platform::Poll poll) override {
    polls.push_back(poll);
    if (onIdle) onIdle(pc);
  }
  void speakerChanged(platform::Pc&) override { ++speakerChanges; }
  void pointerMoved(platform::Pc&, int x, int y) override { warps.push_back({x, y}); }
};
