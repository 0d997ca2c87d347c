#include "system/program.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace korva::system {
namespace {

using korva::testing::TempFolder;

void write_file(const std::string& path, const std::string& content, mode_t mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + path);
  }
  ::chmod(path.c_str(), mode);
}

const Environment kSystemPath{{"PATH", "/usr/bin:/bin"}};

TEST(Program, FindsOnlyExecutableFilesThroughThePathOfTheEnvironment) {
  const TempFolder first;
  const TempFolder second;
  write_file(first.path() + "/tool", "#!/bin/sh\n", 0644);  // not executable
  std::filesystem::create_directory(first.path() + "/folder-tool");
  write_file(second.path() + "/tool", "#!/bin/sh\n", 0755);
  write_file(second.path() + "/folder-tool", "#!/bin/sh\n", 0755);
  const Environment env{{"PATH", first.path() + "::" + second.path()}};
  EXPECT_EQ(find_program("tool", env), second.path() + "/tool");
  EXPECT_EQ(find_program("folder-tool", env), second.path() + "/folder-tool");
  EXPECT_EQ(find_program("absent", env), std::nullopt);
  // A name with a folder part is never looked up, even where it would resolve.
  EXPECT_EQ(find_program(std::filesystem::path(second.path()).filename().string() + "/tool",
                         Environment{{"PATH", "/tmp"}}),
            std::nullopt);
  EXPECT_EQ(find_program("", env), std::nullopt);
}

TEST(Program, ReportsHowTheChildEnded) {
  struct Case {
    std::vector<std::string> argv;
    std::string outcome;
  };
  const Case cases[] = {
      {{"sh", "-c", "exit 0"}, "exited with status 0"},
      {{"sh", "-c", "exit 3"}, "exited with status 3"},
      {{"sh", "-c", "kill -TERM $$"}, "was ended by signal 15 (Terminated)"},
      // Standard input is /dev/null: a read ends at once instead of waiting.
      {{"sh", "-c", "if read line; then exit 1; else exit 0; fi"}, "exited with status 0"},
      // Output is discarded, not piped: 8 MB of it cannot block the child.
      {{"sh", "-c", "head -c 8000000 /dev/zero; head -c 8000000 /dev/zero >&2"},
       "exited with status 0"},
      // Arguments arrive one by one, untouched by any shell.
      {{"sh", "-c", "test \"$1\" = 'a b;$HOME \"q\"' && test $# = 1", "sh", "a b;$HOME \"q\""},
       "exited with status 0"},
  };
  for (const auto& [argv, expected] : cases) {
    EXPECT_EQ(describe_outcome(run_program(argv, kSystemPath)), expected) << argv[2];
  }
}

TEST(Program, ReportsExitStatusSignalAndStartFailure) {
  const ProgramResult failed = run_program({"sh", "-c", "exit 7"}, kSystemPath);
  EXPECT_EQ(failed.status, ProgramResult::Status::exited);
  EXPECT_EQ(failed.code, 7);
  EXPECT_FALSE(failed.succeeded());

  const ProgramResult killed = run_program({"sh", "-c", "kill -TERM $$"}, kSystemPath);
  EXPECT_EQ(killed.status, ProgramResult::Status::signalled);
  EXPECT_EQ(killed.code, SIGTERM);
  EXPECT_FALSE(killed.succeeded());

  const ProgramResult missing = run_program({"korva-no-such-program"}, kSystemPath);
  EXPECT_EQ(missing.status, ProgramResult::Status::not_started);
  EXPECT_EQ(missing.code, ENOENT);
  EXPECT_EQ(describe_outcome(missing),
            "could not be started: No such file or directory (os error 2)");

  EXPECT_EQ(run_program({}, kSystemPath).status, ProgramResult::Status::not_started);
}

// The PATH of the given environment is the only one searched, and what stands
// in the way is reported as execvp() would.
TEST(Program, GivesTheSystemTextWhenTheProgramCannotStart) {
  const TempFolder scratch;
  write_file(scratch.path() + "/not-executable", "#!/bin/sh\nexit 0\n", 0644);
  write_file(scratch.path() + "/stand-in", "#!/bin/sh\nexit 4\n", 0755);
  const Environment env{{"PATH", scratch.path()}};
  std::string result;
  for (const char* name : {"no-such-program-korva", "not-executable", "stand-in", "sh"}) {
    result += describe_outcome(run_program({name}, env)) + "|";
  }
  EXPECT_EQ(result,
            "could not be started: No such file or directory (os error 2)|"
            "could not be started: Permission denied (os error 13)|"
            "exited with status 4|"
            "could not be started: No such file or directory (os error 2)|");
}

TEST(Program, RunsWithTheGivenEnvironmentAndNoInput) {
  const Environment env{{"PATH", "/usr/bin:/bin"}, {"KORVA_VALUE", "a b"}};
  const ProgramResult result =
      run_program({"sh", "-c", "printf '%s|' \"$KORVA_VALUE\" \"$#\" \"$1\"; cat; echo noise >&2",
                   "sh", "arg with 'quotes' and $(no expansion)"},
                  env, Output::capture);
  ASSERT_TRUE(result.succeeded()) << describe_outcome(result);
  // stdin is /dev/null, so cat ends at once; stderr is not captured.
  EXPECT_EQ(result.output, "a b|1|arg with 'quotes' and $(no expansion)|");
}

TEST(Program, AChattyChildNeverBlocks) {
  const std::string script = "head -c 3000000 /dev/zero; head -c 3000000 /dev/zero >&2";
  EXPECT_TRUE(run_program({"sh", "-c", script}, kSystemPath).succeeded());
  const ProgramResult captured = run_program({"sh", "-c", script}, kSystemPath, Output::capture);
  EXPECT_TRUE(captured.succeeded());
  EXPECT_EQ(captured.output.size(), 3000000u);
}

TEST(Program, ChildStartsWithDefaultSignalHandling) {
  // An ignored SIGPIPE in the host must not reach the programs it starts.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  // Bit 13 of the ignored-signal mask is SIGPIPE.
  const ProgramResult mask = run_program(
      {"sh", "-c",
       "m=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status); exit $(( (0x$m >> 12) & 1 ))"},
      kSystemPath);
  // A child that inherited "ignore SIGPIPE" would survive it.
  const ProgramResult piped = run_program({"sh", "-c", "kill -PIPE $$; exit 0"}, kSystemPath);
  ::sigaction(SIGPIPE, &previous, nullptr);
  EXPECT_TRUE(mask.succeeded()) << describe_outcome(mask);
  EXPECT_EQ(piped.status, ProgramResult::Status::signalled) << describe_outcome(piped);
  EXPECT_EQ(piped.code, SIGPIPE);
}

TEST(Program, CommandLineTextQuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(command_line_text({"gsettings", "set", "a.b", "k", "'file:///x%20y'"}),
            "gsettings set a.b k ''\\''file:///x%20y'\\'''");
  EXPECT_EQ(command_line_text({"feh", "--bg-fill", "/tmp/a b.png", ""}),
            "feh --bg-fill '/tmp/a b.png' ''");
}

}  // namespace
}  // namespace korva::system
