// The application's command handler, chosen when the executable is linked.
#pragma once

#include "app/command_runner.hpp"
#include "bridge/command_handler.hpp"
#include "shell/shell.hpp"

namespace korva::app {

// The handler that the bridge calls on the window's thread. The commands it
// takes run on `runner`'s lanes and answer from there; what they need of the
// display (`monitors`) is asked before, on the window's thread. `runner` and
// `monitors` outlive the handler.
bridge::CommandHandler application_commands(CommandRunner& runner, const shell::Monitors& monitors);

}  // namespace korva::app
