#include "data/launch_request.h"

#include "runtime/heap.h"

namespace data {

machine::FarPtr launchRequestAddress;

namespace {

// Kept while the heap has no room, so that a request can always be built.
LaunchRequest fallbackRequest;

}  // namespace

void initLaunchRequest() {
  // The heap hands out blocks at offset 0, but an offset of 0 in the
  // hand-over word means Exit: the same bytes are named with the segment one
  // paragraph lower and the offset 16 higher.
  machine::FarPtr at = runtime::heapAlloc(sizeof(LaunchRequest));
  if (!at.isNull() && at.offset < 16 && at.segment > 0) {
    at.segment = uint16_t(at.segment - 1);
    at.offset = uint16_t(at.offset + 16);
  }
  launchRequestAddress = at;
}

LaunchRequest& launchRequest() {
  if (launchRequestAddress.isNull()) return fallbackRequest;
  return *reinterpret_cast<LaunchRequest*>(machine::farToHost(launchRequestAddress));
}

void writeHandover(bool run) {
  using namespace handover;
  if (run) {
    machine::FarPtr path = launchRequestAddress;
    machine::FarPtr tail{uint16_t(path.offset + kTailFieldOffset), path.segment};
    machine::pokeW(kAreaSegment, kAreaOffset + kPathOffsetWord, path.offset);
    machine::pokeW(kAreaSegment, kAreaOffset + kPathSegmentWord, path.segment);
    machine::pokeW(kAreaSegment, kAreaOffset + kTailOffsetWord, tail.offset);
    machine::pokeW(kAreaSegment, kAreaOffset + kTailSegmentWord, tail.segment);
  } else {
    machine::pokeW(kAreaSegment, kAreaOffset + kPathOffsetWord, kExit);
  }
}

}  // namespace data
