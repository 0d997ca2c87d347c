// Starting an external program and waiting for it.
#pragma once

#include <string>
#include <vector>

namespace korva::commands {

struct ProcessOutcome {
  enum class Kind {
    exited,       // `number` is the exit code
    signalled,    // `number` is the signal that ended it
    not_started,  // `number` is the errno; `error_text` its system text
    lost,         // started, but its status could not be collected (`number`: waitpid's errno)
  };
  Kind kind = Kind::not_started;
  int number = 0;
  std::string error_text;

  // Exited normally with exit code 0.
  bool succeeded() const { return kind == Kind::exited && number == 0; }
};

// Runs `program`, found by bare name through PATH (posix_spawnp), with
// `arguments` as separate arguments and no shell in between. Standard input
// reads /dev/null; standard output and error go to /dev/null, so a chatty child
// can never block on a pipe nobody drains. Signal dispositions and the signal
// mask are reset to the defaults in the child. Waits for the child to end; no
// time limit. A program that cannot be started gives `not_started` with the
// system text, e.g. "No such file or directory (os error 2)".
ProcessOutcome run_program(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace korva::commands
