// Starting the desktop's own tools: by bare name through the PATH of a given
// environment, never through a shell, standard input from /dev/null, standard
// error discarded, standard output discarded or captured; then waiting for the
// exit. The environment is also the child's environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/environment.hpp"

namespace korva::desktop {

struct ProgramResult {
  enum class Status { exited, signalled, not_started };
  Status status = Status::not_started;
  // The exit code, the signal number, or the error number of the failed start.
  int code = 0;
  // Standard output, when it was captured.
  std::string output;

  [[nodiscard]] bool succeeded() const { return status == Status::exited && code == 0; }
};

enum class Output { discard, capture };

// The executable `name` would run as, looked up like execvp() does through the
// PATH of `env` (the system's default path when PATH is unset). Empty when no
// folder holds an executable regular file of that name.
[[nodiscard]] std::optional<std::string> find_program(std::string_view name,
                                                      const Environment& env);

// Runs argv[0] (a bare name) with the other elements as its arguments.
[[nodiscard]] ProgramResult run_program(const std::vector<std::string>& argv,
                                        const Environment& env, Output output = Output::discard);

// "No such file or directory (os error 2)".
[[nodiscard]] std::string system_error_text(int error_number);

// How the run ended, for an error text: "exited with status 1",
// "was ended by signal 9 (Killed)", "could not be started: ...".
[[nodiscard]] std::string describe_outcome(const ProgramResult& result);

// A command line to show a person: words with spaces, quotes or other shell
// characters in single quotes. Only for messages; nothing ever runs it.
[[nodiscard]] std::string command_line_text(const std::vector<std::string>& argv);

}  // namespace korva::desktop
