#include "app/command_lanes.hpp"

#include <memory>
#include <optional>
#include <utility>

#include "commands/dispatch.hpp"
#include "commands/screen_info.hpp"
#include "pixels/uploads.hpp"

namespace korva::app {

bridge::CommandHandler commands_on_lanes(CommandRunner& runner, const shell::Monitors& monitors) {
  runner.post(Lane::desktop, [] { commands::desktop_keeps_dark_style_picture(); });
  return [&runner, &monitors](bridge::Invocation& call,
                              const std::shared_ptr<bridge::Reply>& reply) {
    const commands::Command* command = commands::find_command(call.command);
    if (command == nullptr) return false;
    commands::Platform platform = commands::platform();
    if (command->asks_for_monitor) {
      // Asked here, on the window's thread, where the display lives.
      platform.largest_monitor = [size = monitors.largest_monitor()] { return size; };
      platform.monitors = [listed = monitors.monitors()] { return listed; };
      platform.window_monitor = [current = monitors.window_monitor()] { return current; };
    }
    // Its pictures are the command's from here on: they stay if the page's
    // web process ends while the call waits for its lane.
    for (const std::string& picture : commands::pictures_named(call))
      pixels::page_pictures().claim(picture);
    // Desktop tools never run two at a time, and a file write never waits behind one.
    const Lane lane = command->runs_desktop_tools ? Lane::desktop : Lane::files;
    runner.post(lane, [call = std::move(call), reply, platform = std::move(platform)]() mutable {
      commands::handle(call, *reply, platform);
    });
    return true;
  };
}

}  // namespace korva::app
