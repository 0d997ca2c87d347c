// The application's command handler, chosen when the executable is linked.
#pragma once

#include "app/command_runner.hpp"
#include "bridge/command_handler.hpp"

namespace korva::app {

// The handler that the bridge calls on the window's thread. The commands it
// takes run on `runner`'s lanes and answer from there; `runner` outlives it.
bridge::CommandHandler application_commands(CommandRunner& runner);

}  // namespace korva::app
