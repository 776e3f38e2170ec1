#pragma once
// The command tail the menu hands over, turned into host arguments. No shell
// stands in between, so whatever the tail holds reaches the program as text.
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// Blanks (space, tab) separate arguments; double quotes group blanks into
// one argument and are removed; "" gives an empty argument. A quote left
// open runs to the end of the tail. Backslashes are plain characters, since
// DOS paths are full of them.
std::vector<std::string> splitCommandTail(std::string_view tail);

// What a tail asks of the command processor.
struct ProcessorCall {
  enum class Kind { Interactive, RunFile, Nothing } kind = Kind::Interactive;
  std::string file;               // RunFile: the DOS path after /C
  std::vector<std::string> args;  // RunFile: the arguments after it
};

// An empty tail is an interactive shell; "/C file args" runs the file; "/C"
// alone runs nothing. Any other tail (other switches) is a shell too, as the
// command processor would start one.
ProcessorCall parseProcessorTail(std::string_view tail);

}  // namespace launcher
