#include "system/running_groups.hpp"

#include <chrono>
#include <csignal>
#include <thread>

#include "system/program.hpp"

namespace korva::system {

RunningGroups& running_groups() {
  static RunningGroups groups;
  return groups;
}

void end_all_programs() {
  RunningGroups& groups = running_groups();
  const std::set<pid_t> signalled = groups.end_all(SIGTERM);
  // The waiting calls see the end and follow with SIGKILL after the grace
  // period; wait for them, a little longer than that.
  const auto give_up =
      std::chrono::steady_clock::now() + kEndGracePeriod + std::chrono::milliseconds(500);
  while (groups.any_of(signalled) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  groups.end_all(SIGKILL);
}

bool programs_ending() { return running_groups().ending(); }

}  // namespace korva::system
