#include "system/program.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "system/error_text.hpp"

namespace korva::system {
namespace {

// Captured output beyond this is read and dropped, so a chatty child never
// blocks on a full pipe and never grows our memory without bound.
constexpr std::size_t kMaxCapturedBytes = 4u << 20;

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }
  [[nodiscard]] int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

class SpawnActions {
 public:
  SpawnActions() { error_ = ::posix_spawn_file_actions_init(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  ~SpawnActions() {
    if (error_ == 0) ::posix_spawn_file_actions_destroy(&actions_);
  }
  [[nodiscard]] int error() const { return error_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
  int error_ = 0;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { error_ = ::posix_spawnattr_init(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  ~SpawnAttributes() {
    if (error_ == 0) ::posix_spawnattr_destroy(&attributes_);
  }
  [[nodiscard]] int error() const { return error_; }
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_{};
  int error_ = 0;
};

std::string default_search_path() {
  const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
  if (size == 0) return "/bin:/usr/bin";
  std::string path(size, '\0');
  ::confstr(_CS_PATH, path.data(), size);
  path.resize(size - 1);
  return path;
}

enum class Candidate { absent, denied, executable };

// What exec would make of `candidate`: a folder, a file without execute
// permission or an unsearchable folder on the way is denied.
Candidate examine(const std::string& candidate) {
  struct stat info {};
  if (::stat(candidate.c_str(), &info) != 0) {
    return errno == EACCES ? Candidate::denied : Candidate::absent;
  }
  if (S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
    return Candidate::executable;
  }
  return Candidate::denied;
}

struct Lookup {
  std::string executable;  // empty when none was found
  int error = ENOENT;      // why not: ENOENT, or EACCES when only denied ones were seen
};

Lookup look_up(std::string_view name, const Environment& env) {
  Lookup lookup;
  // Only bare names are looked up: a name with a folder part is never ours.
  if (name.empty() || name.find('/') != std::string_view::npos) return lookup;
  const auto path_value = env.get("PATH");
  const std::string search = path_value ? std::string(*path_value) : default_search_path();
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(search.find(':', start), search.size());
    // An empty entry means the current folder, as execvp() treats it.
    std::string folder = search.substr(start, end - start);
    if (folder.empty()) folder = ".";
    std::string candidate = folder;
    if (candidate.back() != '/') candidate.push_back('/');
    candidate.append(name);
    // Like execvp(), go on past one that cannot be run, but report it when
    // nothing further along can.
    switch (examine(candidate)) {
      case Candidate::executable:
        lookup.executable = std::move(candidate);
        return lookup;
      case Candidate::denied:
        lookup.error = EACCES;
        break;
      case Candidate::absent:
        break;
    }
    if (end == search.size()) break;
    start = end + 1;
  }
  return lookup;
}

ProgramResult ended(ProgramResult::Status status, int code) {
  ProgramResult result;
  result.status = status;
  result.code = code;
  return result;
}

ProgramResult not_started(int error_number) {
  return ended(ProgramResult::Status::not_started, error_number);
}

}  // namespace

std::optional<std::string> find_program(std::string_view name, const Environment& env) {
  Lookup lookup = look_up(name, env);
  if (lookup.executable.empty()) return std::nullopt;
  return std::move(lookup.executable);
}

ProgramResult run_program(const std::vector<std::string>& argv, const Environment& env,
                          Output output) {
  if (argv.empty()) return not_started(EINVAL);
  const Lookup lookup = look_up(argv[0], env);
  if (lookup.executable.empty()) return not_started(lookup.error);

  SpawnActions actions;
  if (actions.error() != 0) return not_started(actions.error());
  for (const auto& [descriptor, flags] :
       {std::pair{STDIN_FILENO, O_RDONLY}, std::pair{STDERR_FILENO, O_WRONLY}}) {
    if (const int error =
            ::posix_spawn_file_actions_addopen(actions.get(), descriptor, "/dev/null", flags, 0)) {
      return not_started(error);
    }
  }
  // Output that is not captured goes to /dev/null rather than a pipe, so a
  // chatty child can never block on a pipe nobody drains.
  UniqueFd read_end;
  UniqueFd write_end;
  if (output == Output::capture) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return not_started(errno);
    read_end.reset(ends[0]);
    write_end.reset(ends[1]);
    // dup2 clears close-on-exec on the child's copy only.
    if (const int error =
            ::posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), STDOUT_FILENO)) {
      return not_started(error);
    }
  } else if (const int error = ::posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO,
                                                                  "/dev/null", O_WRONLY, 0)) {
    return not_started(error);
  }

  // The child starts with no blocked signals and default dispositions, whatever
  // the host did to ours (an ignored SIGPIPE, for instance), like any program
  // started from a shell.
  SpawnAttributes attributes;
  if (attributes.error() != 0) return not_started(attributes.error());
  sigset_t signals;
  ::sigemptyset(&signals);
  ::posix_spawnattr_setsigmask(attributes.get(), &signals);
  ::sigfillset(&signals);
  ::sigdelset(&signals, SIGKILL);
  ::sigdelset(&signals, SIGSTOP);
  ::posix_spawnattr_setsigdefault(attributes.get(), &signals);
  ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> child_argv;
  child_argv.reserve(argv.size() + 1);
  for (const auto& word : argv) child_argv.push_back(const_cast<char*>(word.c_str()));
  child_argv.push_back(nullptr);
  const std::vector<std::string> entries = env.entries();
  std::vector<char*> child_env;
  child_env.reserve(entries.size() + 1);
  for (const auto& entry : entries) child_env.push_back(const_cast<char*>(entry.c_str()));
  child_env.push_back(nullptr);

  pid_t pid = -1;
  const int spawn_error = ::posix_spawn(&pid, lookup.executable.c_str(), actions.get(),
                                        attributes.get(), child_argv.data(), child_env.data());
  if (spawn_error != 0) return not_started(spawn_error);
  write_end.reset();

  ProgramResult result;
  if (output == Output::capture) {
    char buffer[16384];
    while (true) {
      const ssize_t got = ::read(read_end.get(), buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      const auto room = kMaxCapturedBytes - result.output.size();
      result.output.append(buffer, std::min(room, static_cast<std::size_t>(got)));
    }
    read_end.reset();
  }

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // Someone else reaped the child: its outcome is unknown.
    if (errno != EINTR) return ended(ProgramResult::Status::lost, errno);
  }
  if (WIFSIGNALED(status)) {
    result.status = ProgramResult::Status::signalled;
    result.code = WTERMSIG(status);
  } else {
    result.status = ProgramResult::Status::exited;
    result.code = WEXITSTATUS(status);
  }
  return result;
}

std::string describe_outcome(const ProgramResult& result) {
  switch (result.status) {
    case ProgramResult::Status::exited:
      return "exited with status " + std::to_string(result.code);
    case ProgramResult::Status::signalled: {
      const char* name = ::strsignal(result.code);
      return "was ended by signal " + std::to_string(result.code) +
             (name != nullptr ? std::string(" (") + name + ")" : std::string());
    }
    case ProgramResult::Status::lost:
      return "ran, but its status could not be collected: " + system_error_text(result.code);
    case ProgramResult::Status::not_started:
      break;
  }
  return "could not be started: " + system_error_text(result.code);
}

std::string command_line_text(const std::vector<std::string>& argv) {
  std::string text;
  for (const auto& word : argv) {
    if (!text.empty()) text.push_back(' ');
    const bool plain = !word.empty() && word.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789-_./:=@%+,") == std::string::npos;
    if (plain) {
      text += word;
      continue;
    }
    text.push_back('\'');
    for (const char c : word) {
      if (c == '\'') {
        text += "'\\''";
      } else {
        text.push_back(c);
      }
    }
    text.push_back('\'');
  }
  return text;
}

}  // namespace korva::system
