// Starting external programs and waiting for them: by bare name through the
// PATH of a given environment (looked up as execvp() does), never through a
// shell, standard input from /dev/null, standard error discarded, standard
// output discarded or captured, signal dispositions and mask reset to the
// defaults in the child. The environment is also the child's environment;
// callers that mean this process's own pass Environment::of_process().
#pragma once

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
  };
  Status status = Status::not_started;
  int code = 0;
  // Standard output, when it was captured.
  std::string output;

  // Exited normally with exit code 0.
  [[nodiscard]] bool succeeded() const { return status == Status::exited && code == 0; }
};

enum class Output { discard, capture };

// The executable `name` would run as, looked up like execvp() does through the
// PATH of `env` (the system's default path when PATH is unset). Empty when no
// folder holds an executable regular file of that name.
[[nodiscard]] std::optional<std::string> find_program(std::string_view name,
                                                      const Environment& env);

// Runs argv[0] (a bare name) with the other elements as its arguments and
// waits for it to end; no time limit. A program that cannot be found gives
// `not_started` with ENOENT, or EACCES when the PATH holds only something of
// that name that cannot be run (as execvp() reports it).
[[nodiscard]] ProgramResult run_program(const std::vector<std::string>& argv,
                                        const Environment& env, Output output = Output::discard);

// How the run ended, for an error text: "exited with status 1",
// "was ended by signal 9 (Killed)", "could not be started: ...",
// "ran, but its status could not be collected: ...".
[[nodiscard]] std::string describe_outcome(const ProgramResult& result);

// A command line to show a person: words with spaces, quotes or other shell
// characters in single quotes. Only for messages; nothing ever runs it.
[[nodiscard]] std::string command_line_text(const std::vector<std::string>& argv);

}  // namespace korva::system
