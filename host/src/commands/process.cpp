#include "commands/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "commands/system_error.hpp"

extern char** environ;

namespace korva::commands {
namespace {

class SpawnFileActions {
 public:
  SpawnFileActions() { error_ = posix_spawn_file_actions_init(&actions_); }
  SpawnFileActions(const SpawnFileActions&) = delete;
  SpawnFileActions& operator=(const SpawnFileActions&) = delete;
  ~SpawnFileActions() {
    if (error_ == 0) posix_spawn_file_actions_destroy(&actions_);
  }
  int error() const { return error_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
  int error_ = 0;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { error_ = posix_spawnattr_init(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  ~SpawnAttributes() {
    if (error_ == 0) posix_spawnattr_destroy(&attributes_);
  }
  int error() const { return error_; }
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_{};
  int error_ = 0;
};

ProcessOutcome not_started(int error) {
  return {ProcessOutcome::Kind::not_started, error, system_error_text(error)};
}

}  // namespace

ProcessOutcome run_program(const std::string& program, const std::vector<std::string>& arguments) {
  SpawnFileActions actions;
  if (actions.error() != 0) return not_started(actions.error());
  for (const auto& [descriptor, flags] :
       {std::pair{STDIN_FILENO, O_RDONLY}, std::pair{STDOUT_FILENO, O_WRONLY},
        std::pair{STDERR_FILENO, O_WRONLY}}) {
    if (const int error =
            posix_spawn_file_actions_addopen(actions.get(), descriptor, "/dev/null", flags, 0)) {
      return not_started(error);
    }
  }

  // The host may ignore or block signals (SIGPIPE, SIGXFSZ, ...); a child
  // should start with the defaults like any program started from a shell.
  SpawnAttributes attributes;
  if (attributes.error() != 0) return not_started(attributes.error());
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(attributes.get(), &all);
  posix_spawnattr_setsigmask(attributes.get(), &none);
  posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t child = 0;
  if (const int error = posix_spawnp(&child, program.c_str(), actions.get(), attributes.get(),
                                     argv.data(), environ)) {
    return not_started(error);
  }

  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return {ProcessOutcome::Kind::lost, errno, system_error_text(errno)};
  }
  if (WIFSIGNALED(status)) return {ProcessOutcome::Kind::signalled, WTERMSIG(status), {}};
  return {ProcessOutcome::Kind::exited, WEXITSTATUS(status), {}};
}

}  // namespace korva::commands
