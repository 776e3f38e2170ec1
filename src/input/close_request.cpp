/*
 * Asks the machine over interrupt 15h for new close requests and turns them into a state and an
 * offered leave key. closeKeyWaits goes through closeLeaving, so each check also takes new
 * requests; closeKeyRead makes the next check answer false once, which lets a loop that discards
 * keys end.
 */
#include "input/close_request.h"

#include "machine/cpu.h"
#include "platform/bios/system_services.h"

namespace input {

CloseState closeState = CloseState::None;

namespace {

bool keyJustRead = false;
bool requestedBefore = false;
uint16_t lastRequestTick = 0;

uint16_t biosTicks() {
  return machine::peekW(0x0040, 0x006C);
}

uint16_t newRequests() {
  machine::Regs r;
  r.ax = platform::kCloseRequestsService;
  machine::intr(0x15, r);
  return r.carry ? 0 : r.cx;
}

}  // namespace

void initCloseRequest() {
  closeState = CloseState::None;
  keyJustRead = false;
  requestedBefore = false;
  lastRequestTick = 0;
}

bool closeLeaving() {
  for (uint16_t n = newRequests(); n > 0; --n) {
    const uint16_t now = biosTicks();
    // The 16-bit difference survives a wrap of the tick word: from 65530 to 10 it gives 16, under
    // 37.
    const bool soon = requestedBefore && uint16_t(now - lastRequestTick) < kForcedCloseTicks;
    closeState = closeState == CloseState::None && !soon ? CloseState::Leaving : CloseState::Forced;
    requestedBefore = true;
    lastRequestTick = now;
  }
  return closeState == CloseState::Leaving || closeState == CloseState::Forced;
}

bool closeKeyWaits() {
  if (!closeLeaving()) return false;
  if (keyJustRead) {
    keyJustRead = false;
    return false;
  }
  return true;
}

void closeKeyRead() {
  keyJustRead = true;
}

}  // namespace input
