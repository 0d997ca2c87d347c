#include "commands/process.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "test_support.hpp"

namespace korva::commands {
namespace {

using testing::in_child;

std::string describe(const ProcessOutcome& outcome) {
  switch (outcome.kind) {
    case ProcessOutcome::Kind::exited:
      return "exited " + std::to_string(outcome.number);
    case ProcessOutcome::Kind::signalled:
      return "signalled " + std::to_string(outcome.number);
    case ProcessOutcome::Kind::not_started:
      return "not started: " + outcome.error_text;
    case ProcessOutcome::Kind::lost:
      return "lost: " + outcome.error_text;
  }
  return "?";
}

TEST(RunProgram, ReportsHowTheChildEnded) {
  struct Case {
    std::vector<std::string> arguments;
    std::string outcome;
  };
  const Case cases[] = {
      {{"-c", "exit 0"}, "exited 0"},
      {{"-c", "exit 3"}, "exited 3"},
      {{"-c", "kill -TERM $$"}, "signalled 15"},
      // Standard input is /dev/null: a read ends at once instead of waiting.
      {{"-c", "if read line; then exit 1; else exit 0; fi"}, "exited 0"},
      // Output is discarded, not piped: 8 MB of it cannot block the child.
      {{"-c", "head -c 8000000 /dev/zero; head -c 8000000 /dev/zero >&2"}, "exited 0"},
      // Arguments arrive one by one, untouched by any shell.
      {{"-c", "test \"$1\" = 'a b;$HOME \"q\"' && test $# = 1", "sh", "a b;$HOME \"q\""},
       "exited 0"},
  };
  for (const auto& [arguments, expected] : cases) {
    EXPECT_EQ(describe(run_program("sh", arguments)), expected) << arguments[1];
  }
}

TEST(RunProgram, GivesTheSystemTextWhenTheProgramCannotStart) {
  testing::ScratchFolder scratch;
  testing::write_file(scratch / "not-executable", "#!/bin/sh\nexit 0\n");
  testing::write_script(scratch / "stand-in", "exit 4");
  const std::string result = in_child([&] {
    testing::set_env("PATH", scratch.path().c_str());
    return describe(run_program("no-such-program-korva", {})) + "|" +
           describe(run_program("not-executable", {})) + "|" +
           describe(run_program("stand-in", {})) + "|" + describe(run_program("sh", {}));
  });
  EXPECT_EQ(result,
            "not started: No such file or directory (os error 2)|"
            "not started: Permission denied (os error 13)|"
            "exited 4|"
            "not started: No such file or directory (os error 2)");
}

TEST(RunProgram, StartsTheChildWithDefaultSignalHandling) {
  const std::string result = in_child([] {
    std::signal(SIGPIPE, SIG_IGN);
    // A child that inherited "ignore SIGPIPE" would survive writing into a closed pipe.
    return describe(run_program("sh", {"-c", "kill -PIPE $$; exit 0"}));
  });
  EXPECT_EQ(result, "signalled 13");
}

}  // namespace
}  // namespace korva::commands
