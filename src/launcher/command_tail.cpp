/*
 * Cuts a DOS command tail into argument strings in one pass, and reads a tail meant for the
 * command processor by looking for a leading /C and cutting up what follows it. Neither function
 * keeps state or reports an error, so odd input still gives some answer.
 */
#include "launcher/command_tail.h"

namespace launcher {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s;
}

}  // namespace

std::vector<std::string> splitCommandTail(std::string_view tail) {
  std::vector<std::string> args;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (char c : tail) {
    if (c == '"') {
      quoted = !quoted;
      // Set on the quote itself, so that "" counts as an argument although it adds no character.
      inArgument = true;
    } else if (isBlank(c) && !quoted) {
      if (inArgument) args.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) args.push_back(current);
  return args;
}

ProcessorCall parseProcessorTail(std::string_view tail) {
  ProcessorCall call;
  std::string_view rest = trimLeft(tail);
  if (rest.size() < 2 || rest[0] != '/' || (rest[1] != 'C' && rest[1] != 'c')) return call;
  // No blank is needed after the switch: "/CFOO.BAT X" gives the file FOO.BAT and the argument X.
  std::vector<std::string> words = splitCommandTail(rest.substr(2));
  if (words.empty()) {
    call.kind = ProcessorCall::Kind::Nothing;
    return call;
  }
  call.kind = ProcessorCall::Kind::RunFile;
  call.file = words.front();
  call.args.assign(words.begin() + 1, words.end());
  return call;
}

}  // namespace launcher
