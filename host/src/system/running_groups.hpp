// The process groups of the programs being waited for, so that the end of
// the process can end them (end_all_programs). Internal to system/.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <mutex>
#include <set>

namespace korva::system {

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

// The one set of this process.
RunningGroups& running_groups();

}  // namespace korva::system
