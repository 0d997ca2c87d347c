#include "app/commands_link.hpp"

#include "app/command_lanes.hpp"

namespace korva::app {

bridge::CommandHandler application_commands(CommandRunner& runner,
                                            const shell::Monitors& monitors) {
  return commands_on_lanes(runner, monitors);
}

}  // namespace korva::app
