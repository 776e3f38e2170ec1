/*
 * Keeps a private copy of the command line for later queries, so initArgs has to run before
 * paramCount and paramStr, which otherwise find no arguments. Index 0 and the environment are
 * looked up afresh at each call.
 */
#include "runtime/args.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/host_paths.h"

namespace runtime {
namespace {

std::vector<std::string> arguments;

}  // namespace

void initArgs(int argc, char** argv) {
  arguments.clear();
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
}

uint16_t paramCount() {
  return uint16_t(arguments.size());
}

PathStr paramStr(uint16_t index) {
  if (index == 0) {
    char buffer[4096];
    // readlink adds no terminating zero, so the length n bounds the path.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return PathStr();
    std::string dos = dosPathOf(std::string_view(buffer, size_t(n)));
    // A path that does not fit is no path at all.
    return dos.size() <= PathStr::capacity ? PathStr(dos) : PathStr();
  }
  if (index > arguments.size()) return PathStr();
  return PathStr(arguments[index - 1]);
}

PathStr getEnv(std::string_view name) {
  const char* v = std::getenv(std::string(name).c_str());
  return v ? PathStr(v) : PathStr();
}

}  // namespace runtime
