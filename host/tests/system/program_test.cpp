#include "system/program.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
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
      {{"sh", "-c", "exit 0"}, "terminou com o código 0"},
      {{"sh", "-c", "exit 3"}, "terminou com o código 3"},
      {{"sh", "-c", "kill -TERM $$"}, "foi encerrado pelo sinal 15 (Terminated)"},
      // Standard input is /dev/null: a read ends at once instead of waiting.
      {{"sh", "-c", "if read line; then exit 1; else exit 0; fi"}, "terminou com o código 0"},
      // Output is discarded, not piped: 8 MB of it cannot block the child.
      {{"sh", "-c", "head -c 8000000 /dev/zero; head -c 8000000 /dev/zero >&2"},
       "terminou com o código 0"},
      // Arguments arrive one by one, untouched by any shell.
      {{"sh", "-c", "test \"$1\" = 'a b;$HOME \"q\"' && test $# = 1", "sh", "a b;$HOME \"q\""},
       "terminou com o código 0"},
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
            "não pôde ser iniciado: No such file or directory (os error 2)");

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
            "não pôde ser iniciado: No such file or directory (os error 2)|"
            "não pôde ser iniciado: Permission denied (os error 13)|"
            "terminou com o código 4|"
            "não pôde ser iniciado: No such file or directory (os error 2)|");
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

// The pid written into `file` by a program of the test, once it is there.
pid_t pid_in(const std::string& file) {
  std::ifstream in(file);
  pid_t pid = 0;
  in >> pid;
  return pid;
}

// Ended: no such process, or a zombie that its new parent has not reaped yet.
bool process_gone(pid_t pid) {
  if (pid <= 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  const auto after_name = text.rfind(')');
  return after_name != std::string::npos && text.compare(after_name, 3, ") Z") == 0;
}

// A tool that never answers is ended at its time limit together with what it
// started, also one that ignores the polite signal; a tool that ends in time
// keeps its exit status.
TEST(Program, EndsAToolAndItsChildrenAtTheTimeLimit) {
  using namespace std::chrono_literals;
  const TempFolder scratch;
  struct Case {
    std::string name;
    std::string script;
    std::chrono::milliseconds limit;
    ProgramResult::Status status;
    std::chrono::milliseconds at_most;
  };
  const Case cases[] = {
      {"sleeps", "sleep 30 & echo $! > child; wait", 300ms, ProgramResult::Status::timed_out, 2000ms},
      {"ignores SIGTERM", "trap '' TERM; sleep 30 & echo $! > child; while :; do sleep 0.05; done", 300ms,
       ProgramResult::Status::timed_out, 300ms + kEndGracePeriod + 1500ms},
      {"ends in time", "echo 0 > child; exit 5", 5000ms, ProgramResult::Status::exited, 2000ms},
  };
  for (const auto& c : cases) {
    const std::string child_file = scratch.path() + "/child";
    std::filesystem::remove(child_file);
    const auto started = std::chrono::steady_clock::now();
    const ProgramResult result =
        run_program({"sh", "-c", "cd \"$1\" && " + c.script, "sh", scratch.path()}, kSystemPath,
                    Output::discard, c.limit);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result.status, c.status) << c.name << ": " << describe_outcome(result);
    EXPECT_LT(took, c.at_most) << c.name;
    const pid_t child = pid_in(child_file);
    if (child > 0) {
      // Reaped by init once ended; give it a moment.
      for (int i = 0; i < 100 && !process_gone(child); ++i) std::this_thread::sleep_for(10ms);
      EXPECT_TRUE(process_gone(child)) << c.name << ": the tool's child " << child << " is still running";
    }
  }
  const ProgramResult late = run_program({"sleep", "5"}, kSystemPath, Output::discard, 200ms);
  EXPECT_EQ(describe_outcome(late), "não respondeu em 1 s e foi encerrado");
  const ProgramResult slow = run_program({"sleep", "5"}, kSystemPath, Output::discard, 1500ms);
  EXPECT_EQ(describe_outcome(slow), "não respondeu em 2 s e foi encerrado");
}

TEST(Program, CapturedOutputOfATimedOutToolIsKeptAndAGrandchildCannotHoldTheWait) {
  using namespace std::chrono_literals;
  // The grandchild keeps the pipe open after the tool has ended: the tool's
  // end is what counts.
  const auto started = std::chrono::steady_clock::now();
  const ProgramResult result =
      run_program({"sh", "-c", "echo first; sleep 20 & exit 0"}, kSystemPath, Output::capture, 10000ms);
  EXPECT_TRUE(result.succeeded()) << describe_outcome(result);
  EXPECT_EQ(result.output, "first\n");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3000ms);

  const ProgramResult late =
      run_program({"sh", "-c", "echo partial; sleep 20"}, kSystemPath, Output::capture, 300ms);
  EXPECT_EQ(late.status, ProgramResult::Status::timed_out);
  EXPECT_EQ(late.output, "partial\n");
}

// The end of the process ends every tool still running, from whichever thread
// waits for it, and nothing starts afterwards. Run in a child process: the end
// is for good.
TEST(ProgramDeathTest, EndAllProgramsEndsRunningToolsAndRefusesNewOnes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        using namespace std::chrono_literals;
        ProgramResult waited;
        std::thread waiter([&waited] {
          waited = run_program({"sh", "-c", "trap '' TERM; sleep 30 & wait"}, kSystemPath, Output::discard,
                               60000ms);
        });
        std::this_thread::sleep_for(300ms);
        const auto started = std::chrono::steady_clock::now();
        end_all_programs();
        waiter.join();
        const bool quick = std::chrono::steady_clock::now() - started < 4000ms;
        const ProgramResult after = run_program({"true"}, kSystemPath);
        const bool ok = waited.status == ProgramResult::Status::cancelled &&
                        after.status == ProgramResult::Status::cancelled && quick;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Program, CommandLineTextQuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(command_line_text({"gsettings", "set", "a.b", "k", "'file:///x%20y'"}),
            "gsettings set a.b k ''\\''file:///x%20y'\\'''");
  EXPECT_EQ(command_line_text({"feh", "--bg-fill", "/tmp/a b.png", ""}),
            "feh --bg-fill '/tmp/a b.png' ''");
}

}  // namespace
}  // namespace korva::system
