#include "system/program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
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
  [[nodiscard]] int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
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

using Clock = std::chrono::steady_clock;

// The process groups of the programs being waited for, so that the end of the
// process can end them (end_all_programs).
class RunningGroups {
 public:
  // False once the process is ending: nothing new may start.
  bool add(pid_t group) {
    const std::lock_guard lock(mutex_);
    if (ending_) return false;
    groups_.insert(group);
    return true;
  }
  void remove(pid_t group) {
    const std::lock_guard lock(mutex_);
    groups_.erase(group);
  }
  bool ending() {
    const std::lock_guard lock(mutex_);
    return ending_;
  }
  // Signals every group and refuses new ones; returns the groups signalled.
  std::set<pid_t> end_all(int signal) {
    const std::lock_guard lock(mutex_);
    ending_ = true;
    for (const pid_t group : groups_) ::kill(-group, signal);
    return groups_;
  }
  bool any_of(const std::set<pid_t>& groups) {
    const std::lock_guard lock(mutex_);
    for (const pid_t group : groups) {
      if (groups_.contains(group)) return true;
    }
    return false;
  }

 private:
  std::mutex mutex_;
  std::set<pid_t> groups_;
  bool ending_ = false;
};

RunningGroups& running_groups() {
  static RunningGroups groups;
  return groups;
}

// A descriptor that becomes readable when the child ends (Linux 5.3 and
// later), or -1 where the kernel has none: then the wait polls.
int open_exit_descriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#endif
  (void)pid;
  return -1;
}

// Collects the child's status without blocking: true once it is known (or
// cannot be, with `*error` set).
bool try_reap(pid_t pid, int* status, int* error) {
  while (true) {
    const pid_t got = ::waitpid(pid, status, WNOHANG);
    if (got == pid) return true;
    if (got == 0) return false;
    if (errno == EINTR) continue;
    *error = errno;  // someone else reaped the child: its outcome is unknown
    return true;
  }
}

// Waits for one child: drains its captured output (when `output_fd` is open),
// keeps to the deadline, and ends its group at the deadline or when the
// process is ending.
class ChildWait {
 public:
  ChildWait(pid_t pid, int output_fd, std::string* output)
      : pid_(pid), exit_fd_(open_exit_descriptor(pid)), output_fd_(output_fd), output_(output) {}

  ProgramResult until(Clock::time_point deadline, bool has_deadline) {
    bool timed_out = false;
    bool cancelled = false;
    Clock::time_point kill_at{};
    bool term_sent = false;
    int status = 0;
    int error = 0;
    while (true) {
      if (try_reap(pid_, &status, &error)) {
        drain_output();  // what it wrote before it ended
        break;
      }
      const auto now = Clock::now();
      if (!term_sent) {
        cancelled = running_groups().ending();
        timed_out = !cancelled && has_deadline && now >= deadline;
        if (cancelled || timed_out) {
          ::kill(-pid_, SIGTERM);
          term_sent = true;
          kill_at = now + kEndGracePeriod;
        }
      } else if (now >= kill_at) {
        ::kill(-pid_, SIGKILL);
        kill_at = Clock::time_point::max();
      }
      wait_a_while(has_deadline && !term_sent ? deadline : kill_at, term_sent);
    }
    if (term_sent) ::kill(-pid_, SIGKILL);  // whatever of the group is left
    if (error != 0) return ended(ProgramResult::Status::lost, error);
    // Ended by end_all_programs' signal before this wait saw the end coming.
    if (!cancelled && !timed_out && WIFSIGNALED(status) && running_groups().ending())
      cancelled = true;
    if (cancelled) return ended(ProgramResult::Status::cancelled, 0);
    if (timed_out) {
      return ended(
          ProgramResult::Status::timed_out,
          static_cast<int>(
              std::chrono::duration_cast<std::chrono::milliseconds>(deadline - started_).count()));
    }
    ProgramResult result;
    if (WIFSIGNALED(status)) {
      result.status = ProgramResult::Status::signalled;
      result.code = WTERMSIG(status);
    } else {
      result.status = ProgramResult::Status::exited;
      result.code = WEXITSTATUS(status);
    }
    return result;
  }

  void set_started(Clock::time_point started) { started_ = started; }

 private:
  // Sleeps until output arrives, the child ends, `until` passes, or a short
  // while (the process may start ending meanwhile) has gone by.
  void wait_a_while(Clock::time_point until, bool ending) {
    const auto longest = std::chrono::milliseconds(ending ? 20 : 100);
    auto span = longest;
    if (until != Clock::time_point::max()) {
      span = std::min(span,
                      std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()));
    }
    if (span.count() < 1) span = std::chrono::milliseconds(1);
    // Without an exit descriptor the child's end is only seen by polling.
    if (exit_fd_.get() < 0 && output_fd_.get() < 0)
      span = std::min(span, std::chrono::milliseconds(5));

    pollfd watched[2]{};
    nfds_t count = 0;
    if (output_fd_.get() >= 0) watched[count++] = pollfd{output_fd_.get(), POLLIN, 0};
    if (exit_fd_.get() >= 0) watched[count++] = pollfd{exit_fd_.get(), POLLIN, 0};
    const int ready = ::poll(watched, count, static_cast<int>(span.count()));
    if (ready <= 0 || output_fd_.get() < 0 || watched[0].revents == 0) return;
    char buffer[16384];
    const ssize_t got = ::read(output_fd_.get(), buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (got <= 0) {
      output_fd_.reset();  // end of output: only the exit is left to wait for
      return;
    }
    append(buffer, static_cast<std::size_t>(got));
  }

  // Reads what is left in the pipe without waiting: a program it started may
  // hold the pipe open after it has ended.
  void drain_output() {
    if (output_fd_.get() < 0) return;
    ::fcntl(output_fd_.get(), F_SETFL, ::fcntl(output_fd_.get(), F_GETFL) | O_NONBLOCK);
    char buffer[16384];
    while (true) {
      const ssize_t got = ::read(output_fd_.get(), buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      append(buffer, static_cast<std::size_t>(got));
    }
    output_fd_.reset();
  }

  void append(const char* data, std::size_t size) {
    const auto room = kMaxCapturedBytes - output_->size();
    output_->append(data, std::min(room, size));
  }

  pid_t pid_;
  UniqueFd exit_fd_;
  UniqueFd output_fd_;
  std::string* output_;
  Clock::time_point started_ = Clock::now();
};

}  // namespace

std::optional<std::string> find_program(std::string_view name, const Environment& env) {
  Lookup lookup = look_up(name, env);
  if (lookup.executable.empty()) return std::nullopt;
  return std::move(lookup.executable);
}

ProgramResult run_program(const std::vector<std::string>& argv, const Environment& env,
                          Output output, std::chrono::milliseconds time_limit) {
  if (argv.empty()) return not_started(EINVAL);
  if (running_groups().ending()) return ended(ProgramResult::Status::cancelled, 0);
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
  // started from a shell; and in a process group of its own, so that it can be
  // ended together with whatever it starts.
  SpawnAttributes attributes;
  if (attributes.error() != 0) return not_started(attributes.error());
  sigset_t signals;
  ::sigemptyset(&signals);
  ::posix_spawnattr_setsigmask(attributes.get(), &signals);
  ::sigfillset(&signals);
  ::sigdelset(&signals, SIGKILL);
  ::sigdelset(&signals, SIGSTOP);
  ::posix_spawnattr_setsigdefault(attributes.get(), &signals);
  ::posix_spawnattr_setpgroup(attributes.get(), 0);
  ::posix_spawnattr_setflags(
      attributes.get(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> child_argv;
  child_argv.reserve(argv.size() + 1);
  for (const auto& word : argv) child_argv.push_back(const_cast<char*>(word.c_str()));
  child_argv.push_back(nullptr);
  const std::vector<std::string> entries = env.entries();
  std::vector<char*> child_env;
  child_env.reserve(entries.size() + 1);
  for (const auto& entry : entries) child_env.push_back(const_cast<char*>(entry.c_str()));
  child_env.push_back(nullptr);

  const Clock::time_point started = Clock::now();
  pid_t pid = -1;
  const int spawn_error = ::posix_spawn(&pid, lookup.executable.c_str(), actions.get(),
                                        attributes.get(), child_argv.data(), child_env.data());
  if (spawn_error != 0) return not_started(spawn_error);
  write_end.reset();
  // Registered after the start: a process that began ending meanwhile is seen
  // by the wait below, which then ends this group itself.
  const bool registered = running_groups().add(pid);

  std::string captured;
  ChildWait wait(pid, read_end.get(), &captured);
  (void)read_end.release();
  wait.set_started(started);
  const bool has_deadline = time_limit.count() > 0;
  ProgramResult result = wait.until(started + time_limit, has_deadline);
  if (registered) running_groups().remove(pid);
  result.output = std::move(captured);
  return result;
}

void end_all_programs() {
  RunningGroups& groups = running_groups();
  const std::set<pid_t> signalled = groups.end_all(SIGTERM);
  // The waiting calls see the end and follow with SIGKILL after the grace
  // period; wait for them, a little longer than that.
  const auto give_up = Clock::now() + kEndGracePeriod + std::chrono::milliseconds(500);
  while (groups.any_of(signalled) && Clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  groups.end_all(SIGKILL);
}

bool programs_ending() { return running_groups().ending(); }

std::string describe_outcome(const ProgramResult& result) {
  switch (result.status) {
    case ProgramResult::Status::exited:
      return "terminou com o código " + std::to_string(result.code);
    case ProgramResult::Status::signalled: {
      const char* name = ::strsignal(result.code);
      return "foi encerrado pelo sinal " + std::to_string(result.code) +
             (name != nullptr ? std::string(" (") + name + ")" : std::string());
    }
    case ProgramResult::Status::lost:
      return "rodou, mas não foi possível saber como terminou: " + system_error_text(result.code);
    case ProgramResult::Status::timed_out:
      return "não respondeu em " + std::to_string((result.code + 999) / 1000) +
             " s e foi encerrado";
    case ProgramResult::Status::cancelled:
      return "foi interrompido porque o Korva está fechando";
    case ProgramResult::Status::not_started:
      break;
  }
  return "não pôde ser iniciado: " + system_error_text(result.code);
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
