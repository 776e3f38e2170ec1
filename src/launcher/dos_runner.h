#pragma once
// RUN.COM, which runs a DOS program inside DOSBox with its command tail as it
// stands and hands its exit code back (source and layout: dos_runner.asm).
#include <optional>
#include <string>

namespace launcher {

// The drive DOSBox mounts the runner's folder as.
inline constexpr char kDosRunnerDrive = 'Y';

// Writes RUN.COM and its request (the program's DOS path and command tail)
// into `folder`; false, with the reason, when the tail or the path does not
// fit what DOS keeps (126 and 127 characters).
bool writeDosRunner(const std::string& folder, const std::string& program, const std::string& tail,
                    std::string& error);

// The exit code RUN.COM left, 255 when the program could not be started;
// nothing when it did not get so far.
std::optional<int> dosExitCode(const std::string& folder);

}  // namespace launcher
