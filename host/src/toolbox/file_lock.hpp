// An advisory lock on a file (flock), held for as long as the object lives,
// for what several Korvas (the window, the daily timer, commands) change in
// one place: the wallpapers folder, the kept favourites and history.
#pragma once

#include <chrono>
#include <string>

namespace korva::toolbox {

class FileLock {
 public:
  enum class State {
    held,       // this process holds the lock
    unlocked,   // no lock can be had here (the file cannot be made, or the
                // file system has no locks): go on without one
    timed_out,  // another holder kept it past the patience given
    ending,     // Korva is ending (system::programs_ending) while waiting
  };

  // Opens (making it, mode 0600) the lock file at `path`, close-on-exec so
  // that no program started meanwhile keeps it, and waits for the exclusive
  // lock, polling, up to `patience`.
  static FileLock acquire(const std::string& path, std::chrono::milliseconds patience);

  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  ~FileLock();

  [[nodiscard]] State state() const { return state_; }
  [[nodiscard]] bool held() const { return state_ == State::held; }

 private:
  FileLock(int descriptor, State state) : descriptor_(descriptor), state_(state) {}
  int descriptor_ = -1;
  State state_ = State::unlocked;
};

}  // namespace korva::toolbox
