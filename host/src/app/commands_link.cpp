#include "app/commands_link.hpp"

#include <memory>
#include <utility>

#if KORVA_HAVE_COMMANDS
#include "commands/command_handler.hpp"
#endif

namespace korva::app {

bridge::CommandHandler application_commands([[maybe_unused]] CommandRunner& runner) {
#if KORVA_HAVE_COMMANDS
  return [&runner](bridge::Invocation& call, const std::shared_ptr<bridge::Reply>& reply) {
    if (!commands::takes(call.command)) return false;
    const Lane lane = commands::runs_desktop_tools(call.command) ? Lane::desktop : Lane::files;
    runner.post(lane, [call = std::move(call), reply]() mutable { commands::handle(call, *reply); });
    return true;
  };
#else
  // Without the commands every application command is "not found".
  return [](bridge::Invocation&, const std::shared_ptr<bridge::Reply>&) { return false; };
#endif
}

}  // namespace korva::app
