#include "app/commands_link.hpp"

#include <memory>

#if KORVA_HAVE_COMMANDS
#include "app/command_lanes.hpp"
#endif

namespace korva::app {

bridge::CommandHandler application_commands([[maybe_unused]] CommandRunner& runner,
                                            [[maybe_unused]] const shell::Monitors& monitors) {
#if KORVA_HAVE_COMMANDS
  return commands_on_lanes(runner, monitors);
#else
  // Without the commands every application command is "not found".
  return [](bridge::Invocation&, const std::shared_ptr<bridge::Reply>&) { return false; };
#endif
}

}  // namespace korva::app
