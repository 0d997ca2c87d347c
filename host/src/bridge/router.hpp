// Routing of bridge calls: the shell's own module commands behind the window's
// permission set, every other name to the application's command handler.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "bridge/command_handler.hpp"

namespace korva::bridge {

// Names of the shell's own script modules start with this prefix.
inline constexpr std::string_view kModulePrefix = "plugin:";

// The module commands the drag-region script calls.
inline constexpr std::string_view kStartDragging = "plugin:window|start_dragging";
inline constexpr std::string_view kToggleMaximize = "plugin:window|toggle_maximize";

// The window operations the shell offers to its own scripts.
class WindowModule {
 public:
  WindowModule() = default;
  WindowModule(const WindowModule&) = delete;
  WindowModule& operator=(const WindowModule&) = delete;
  virtual ~WindowModule() = default;

  virtual void start_dragging() = 0;
  virtual void toggle_maximize() = 0;
};

// The module commands a window's pages may call.
class PermissionSet {
 public:
  explicit PermissionSet(std::set<std::string, std::less<>> admitted) : admitted_(std::move(admitted)) {}
  bool admits(std::string_view command) const { return admitted_.contains(command); }

 private:
  std::set<std::string, std::less<>> admitted_;
};

// The set bound to the main window: the drag and the zoom toggle, nothing else.
PermissionSet main_window_permissions();

std::string not_allowed_message(std::string_view command);
std::string not_found_message(std::string_view command);

// Routes one decoded call and answers it exactly once through `reply`: module
// commands and refusals at once, application commands when their handler
// answers. A taken call whose handler lets go of it unanswered is rejected then.
void route(Invocation& call, std::shared_ptr<Reply> reply, const PermissionSet& permissions,
           WindowModule& window, const CommandHandler& handler);

}  // namespace korva::bridge
