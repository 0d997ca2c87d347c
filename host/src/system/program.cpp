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

#include "system/program_lookup.hpp"
#include "system/running_groups.hpp"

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

}  // namespace korva::system
