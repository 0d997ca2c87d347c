#include "shell/gtk/shutdown.hpp"

#include <glib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace korva::shell::gtk {
namespace {

// WebKit's network process, as the kernel names it (15 characters).
constexpr const char* kNetworkProcess = "WebKitNetworkPr";

bool network_process_running() {
  std::error_code error;
  for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream children(thread.path() / "children");
    std::string child;
    while (children >> child) {
      std::ifstream comm("/proc/" + child + "/comm");
      std::string name;
      std::getline(comm, name);
      // An ended child that is not yet reaped reads as running until the
      // loop's child watch reaps it; its state says it has ended.
      std::ifstream stat("/proc/" + child + "/stat");
      std::string stat_line;
      std::getline(stat, stat_line);
      const auto state_at = stat_line.rfind(')');
      const bool ended = state_at != std::string::npos && stat_line.size() > state_at + 2 &&
                         (stat_line[state_at + 2] == 'Z' || stat_line[state_at + 2] == 'X');
      if (name == kNetworkProcess && !ended) return true;
    }
  }
  return false;
}

}  // namespace

void wait_for_web_processes(std::chrono::milliseconds limit) {
  const gint64 until = g_get_monotonic_time() + std::chrono::microseconds(limit).count();
  while (network_process_running() && g_get_monotonic_time() < until) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(5000);
  }
}

}  // namespace korva::shell::gtk
