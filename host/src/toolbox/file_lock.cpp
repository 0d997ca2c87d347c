#include "toolbox/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "system/program.hpp"

namespace korva::toolbox {
namespace {

constexpr std::chrono::milliseconds kPoll{25};

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      state_(std::exchange(other.state_, State::unlocked)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    state_ = std::exchange(other.state_, State::unlocked);
  }
  return *this;
}

FileLock::~FileLock() {
  // Closing the descriptor releases the lock.
  if (descriptor_ >= 0) ::close(descriptor_);
}

FileLock FileLock::acquire(const std::string& path, std::chrono::milliseconds patience) {
  const int descriptor =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (descriptor < 0) return FileLock(-1, State::unlocked);
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    State state = State::unlocked;  // no locks on this file system (some network ones)
    if (error == EWOULDBLOCK) {
      if (system::programs_ending()) {
        state = State::ending;
      } else if (std::chrono::steady_clock::now() >= deadline) {
        state = State::timed_out;
      } else {
        std::this_thread::sleep_for(kPoll);
        continue;
      }
    }
    ::close(descriptor);
    return FileLock(-1, state);
  }
  return FileLock(descriptor, State::held);
}

}  // namespace korva::toolbox
