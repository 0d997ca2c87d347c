// Starting external programs and waiting for them: by bare name through the
// PATH of a given environment (looked up as execvp() does), never through a
// shell, standard input from /dev/null, standard error discarded, standard
// output discarded or captured, signal dispositions and mask reset to the
// defaults in the child. The environment is also the child's environment;
// callers that mean this process's own pass Environment::of_process().
//
// Each program runs in a process group of its own and has a time limit: past
// it the whole group (the program and whatever it started there) is ended.
// end_all_programs() ends every group still running, for the end of the
// process, so that no tool outlives it. Safe to call from several threads.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/environment.hpp"

namespace korva::system {

struct ProgramResult {
  enum class Status {
    exited,       // `code` is the exit code
    signalled,    // `code` is the signal that ended it
    not_started,  // `code` is the error number of the failed start
    lost,         // started, but its status could not be collected (`code`: waitpid's error)
    timed_out,    // still running at its time limit; its group was ended (`code`: the limit in ms)
    cancelled,    // ended, or never started, because the process is ending (end_all_programs)
  };
  Status status = Status::not_started;
  int code = 0;
  // Standard output, when it was captured.
  std::string output;

  // Exited normally with exit code 0.
  [[nodiscard]] bool succeeded() const { return status == Status::exited && code == 0; }
};

enum class Output { discard, capture };

// How long a desktop tool may run. The slowest seen here answers within a few
// seconds (a desktop's first gsettings call that starts dconf); one that has not
// answered by then is waiting for something that will not come (a dialog, a
// bus, a second instance of itself).
inline constexpr std::chrono::milliseconds kToolTimeLimit{15'000};

// After the polite signal (SIGTERM) at the time limit, how long a group gets
// before SIGKILL.
inline constexpr std::chrono::milliseconds kEndGracePeriod{1'000};

// The executable `name` would run as, looked up like execvp() does through the
// PATH of `env` (the system's default path when PATH is unset). Empty when no
// folder holds an executable regular file of that name.
[[nodiscard]] std::optional<std::string> find_program(std::string_view name,
                                                      const Environment& env);

// Runs argv[0] (a bare name) with the other elements as its arguments in a
// new process group and waits for it to end, at most `time_limit`: then the
// group gets SIGTERM, after kEndGracePeriod SIGKILL, and the result is
// `timed_out`. A program that cannot be found gives `not_started` with ENOENT,
// or EACCES when the PATH holds only something of that name that cannot be run
// (as execvp() reports it).
[[nodiscard]] ProgramResult run_program(const std::vector<std::string>& argv,
                                        const Environment& env, Output output = Output::discard,
                                        std::chrono::milliseconds time_limit = kToolTimeLimit);

// Ends the process group of every program that run_program is waiting for
// (SIGTERM, then SIGKILL after kEndGracePeriod), and makes later calls return
// `cancelled` without starting anything. Returns once every group has been
// signalled; the waiting calls then return `cancelled`.
void end_all_programs();

// Whether end_all_programs() has been called. Waits that are not for a
// program (an answer over D-Bus) end early once it has.
[[nodiscard]] bool programs_ending();

// How the run ended, for an error text shown to the user (in the user's
// language, like the interface): "terminou com o código 1", "foi encerrado
// pelo sinal 9 (Killed)", "não pôde ser iniciado: ...", "não respondeu em 15 s
// e foi encerrado", ...
[[nodiscard]] std::string describe_outcome(const ProgramResult& result);

// A command line to show a person: words with spaces, quotes or other shell
// characters in single quotes. Only for messages; nothing ever runs it.
[[nodiscard]] std::string command_line_text(const std::vector<std::string>& argv);

}  // namespace korva::system
