#include "desktop/program.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "stand_ins.hpp"

namespace korva::desktop {
namespace {

using testing::StandIns;

TEST(DesktopProgram, FindsOnlyExecutableFilesThroughThePathOfTheEnvironment) {
  StandIns first;
  StandIns second;
  // The name matches but no execute bit is set, so the search has to go on to the second folder.
  // The directory created next does carry execute bits and must be passed over for not being a
  // file.
  testing::write_file(first.bin() + "/tool", "#!/bin/sh\n", 0644);  // not executable
  std::filesystem::create_directory(first.bin() + "/folder-tool");
  second.add("tool");
  second.add("folder-tool");
  const Environment env{{"PATH", first.bin() + "::" + second.bin()}};
  EXPECT_EQ(find_program("tool", env), second.bin() + "/tool");
  EXPECT_EQ(find_program("folder-tool", env), second.bin() + "/folder-tool");
  EXPECT_EQ(find_program("absent", env), std::nullopt);
  EXPECT_EQ(find_program("bin/tool", Environment{{"PATH", first.bin() + "/.."}}), std::nullopt);
  EXPECT_EQ(find_program("", env), std::nullopt);
}

TEST(DesktopProgram, RunsWithTheGivenEnvironmentAndNoInput) {
  const Environment env{{"PATH", "/usr/bin:/bin"}, {"KORVA_VALUE", "a b"}};
  // The second "sh" becomes $0, so the last argument is $1 and $# is 1. printf reuses its format
  // for each value, which puts a bar after all three.
  const ProgramResult result = run_program(
      {"sh", "-c", "printf '%s|' \"$KORVA_VALUE\" \"$#\" \"$1\"; cat; echo noise >&2", "sh",
       "arg with 'quotes' and $(no expansion)"},
      env, Output::capture);
  ASSERT_TRUE(result.succeeded()) << describe_outcome(result);
  // stdin is /dev/null, so cat ends at once; stderr is not captured.
  EXPECT_EQ(result.output, "a b|1|arg with 'quotes' and $(no expansion)|");
}

TEST(DesktopProgram, AChattyChildNeverBlocks) {
  const Environment env{{"PATH", "/usr/bin:/bin"}};
  // Three million bytes per stream is far more than a pipe holds, so a child writing to an
  // undrained pipe would hang here.
  const std::string script = "head -c 3000000 /dev/zero; head -c 3000000 /dev/zero >&2";
  EXPECT_TRUE(run_program({"sh", "-c", script}, env).succeeded());
  const ProgramResult captured = run_program({"sh", "-c", script}, env, Output::capture);
  EXPECT_TRUE(captured.succeeded());
  EXPECT_EQ(captured.output.size(), 3000000u);
}

TEST(DesktopProgram, ReportsExitStatusSignalAndStartFailure) {
  const Environment env{{"PATH", "/usr/bin:/bin"}};
  const ProgramResult failed = run_program({"sh", "-c", "exit 7"}, env);
  EXPECT_EQ(failed.status, ProgramResult::Status::exited);
  EXPECT_EQ(failed.code, 7);
  EXPECT_EQ(describe_outcome(failed), "exited with status 7");

  // $$ is the shell's own process id, so the direct child dies by the signal instead of exiting
  // with a status such as 143.
  const ProgramResult killed = run_program({"sh", "-c", "kill -TERM $$"}, env);
  EXPECT_EQ(killed.status, ProgramResult::Status::signalled);
  EXPECT_EQ(killed.code, SIGTERM);
  EXPECT_EQ(describe_outcome(killed).rfind("was ended by signal 15", 0), 0u);

  const ProgramResult missing = run_program({"korva-no-such-program"}, env);
  EXPECT_EQ(missing.status, ProgramResult::Status::not_started);
  EXPECT_EQ(describe_outcome(missing),
            "could not be started: No such file or directory (os error 2)");
}

TEST(DesktopProgram, ChildStartsWithDefaultSignalDispositions) {
  // An ignored SIGPIPE in the application must not reach the tools.
  struct sigaction ignore {};
  // Dispositions belong to the whole process, so the old one is kept and put back before the other
  // tests run. An ignored signal stays ignored across exec, unlike a handled one.
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  // Bit 13 of the ignored-signal mask is SIGPIPE.
  const ProgramResult result = run_program(
      {"sh", "-c",
       "m=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status); exit $(( (0x$m >> 12) & 1 ))"},
      Environment{{"PATH", "/usr/bin:/bin"}});
  ::sigaction(SIGPIPE, &previous, nullptr);
  EXPECT_TRUE(result.succeeded()) << describe_outcome(result);
}

TEST(DesktopProgram, CommandLineTextQuotesOnlyWhatNeedsIt) {
  // Each inner quote closes the quoting, adds an escaped quote and opens it again.
  EXPECT_EQ(command_line_text({"gsettings", "set", "a.b", "k", "'file:///x%20y'"}),
            "gsettings set a.b k ''\\''file:///x%20y'\\'''");
  EXPECT_EQ(command_line_text({"feh", "--bg-fill", "/tmp/a b.png", ""}),
            "feh --bg-fill '/tmp/a b.png' ''");
}

}  // namespace
}  // namespace korva::desktop
