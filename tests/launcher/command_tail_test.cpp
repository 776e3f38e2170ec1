/*
 * Checks how a DOS command tail is cut into arguments, and how the tail given to the command
 * processor is sorted into an interactive shell, nothing to do, or a file to run with its
 * arguments.
 */
#include "launcher/command_tail.h"

#include <gtest/gtest.h>

namespace {

using launcher::ProcessorCall;
using Args = std::vector<std::string>;

// Quotes group without ending a word, so a"b c"d is the single argument ab cd. An empty pair still
// counts as an argument, and an unclosed quote runs to the end of the tail.
TEST(CommandTail, SplitsAtBlanksWithQuotesGrouping) {
  struct Case {
    const char* tail;
    Args args;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"a b\tc", {"a", "b", "c"}},
      {"  lead  trail  ", {"lead", "trail"}},
      {"\"two words\" x", {"two words", "x"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\" x", {"", "x"}},
      {"\"open quote runs on", {"open quote runs on"}},
      {"C:\\DOS\\X.TXT /Q", {"C:\\DOS\\X.TXT", "/Q"}},
      // No shell: its characters are plain text.
      {"; rm -rf ~", {";", "rm", "-rf", "~"}},
      {"$(id) `id` a|b >out &", {"$(id)", "`id`", "a|b", ">out", "&"}},
  };
  for (const Case& c : cases) EXPECT_EQ(launcher::splitCommandTail(c.tail), c.args) << c.tail;
}

TEST(CommandTail, CommandProcessorTail) {
  ProcessorCall empty = launcher::parseProcessorTail("");
  EXPECT_EQ(empty.kind, ProcessorCall::Kind::Interactive);
  EXPECT_EQ(launcher::parseProcessorTail("/E:512").kind, ProcessorCall::Kind::Interactive);
  EXPECT_EQ(launcher::parseProcessorTail(" /C  ").kind, ProcessorCall::Kind::Nothing);

  ProcessorCall batch = launcher::parseProcessorTail("/C C:\\TOOLS\\X.BAT A \"B C\"");
  EXPECT_EQ(batch.kind, ProcessorCall::Kind::RunFile);
  EXPECT_EQ(batch.file, "C:\\TOOLS\\X.BAT");
  EXPECT_EQ(batch.args, (Args{"A", "B C"}));
  // The switch counts in either case, and the file may follow it without a blank.
  EXPECT_EQ(launcher::parseProcessorTail("/cX.BAT").file, "X.BAT");
}

}  // namespace
