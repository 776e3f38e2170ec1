// MV0192.EXE: the menu program on its emulated PC.
#include <cstdio>
#include <string>

#include "application/startup.h"
#include "machine/cpu.h"
#include "platform/host/select/boot.h"
#include "platform/termination.h"
#include "runtime/args.h"

int main(int argc, char** argv) {
  platform::Machine m;
  std::string error;
  // m.pc is dereferenced below, so a failed boot has to leave here.
  if (!platform::bootMachine(m, error)) {
    std::fprintf(stderr, "MV0192.EXE: %s\n", error.c_str());
    return m.failureStatus;
  }
  machine::bindPc(m.pc.get());
  platform::answerTerminationAsClose(*m.pc);
  // The arguments must be stored before the program runs, as paramCount reads only the stored
  // list.
  runtime::initArgs(argc, argv);
  application::programMain();
}
