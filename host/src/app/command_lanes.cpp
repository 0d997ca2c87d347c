#include "app/command_lanes.hpp"

#include <memory>
#include <optional>
#include <utility>

#include "commands/dispatch.hpp"
#include "pixels/uploads.hpp"

namespace korva::app {

bridge::CommandHandler commands_on_lanes(CommandRunner& runner, const shell::Monitors& monitors) {
  runner.post(Lane::desktop, [] { commands::desktop_keeps_dark_style_picture(); });
  return [&runner, &monitors](bridge::Invocation& call,
                              const std::shared_ptr<bridge::Reply>& reply) {
    if (!commands::takes(call.command)) return false;
    commands::Platform platform = commands::platform();
    if (commands::asks_for_monitor(call.command)) {
      std::optional<commands::ScreenSize> size;
      if (const auto monitor = monitors.largest_monitor())
        size = commands::ScreenSize{monitor->width, monitor->height};
      platform.largest_monitor = [size] { return size; };
    }
    // Its pictures are the command's from here on: they stay if the page's
    // web process ends while the call waits for its lane.
    for (const std::string& picture : commands::pictures_named(call))
      pixels::page_pictures().claim(picture);
    const Lane lane = commands::runs_desktop_tools(call.command) ? Lane::desktop : Lane::files;
    runner.post(lane, [call = std::move(call), reply, platform = std::move(platform)]() mutable {
      commands::handle(call, *reply, platform);
    });
    return true;
  };
}

}  // namespace korva::app
