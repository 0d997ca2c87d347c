// The application's commands on the command runner's lanes.
#pragma once

#include "app/command_runner.hpp"
#include "bridge/command_handler.hpp"
#include "shell/shell.hpp"

namespace korva::app {

// Takes the calls of the command table (commands/command_table.hpp): asks
// `monitors` on the calling (window's) thread what a command's row says it
// needs of the display, then runs the command on its lane of `runner` (the
// desktop lane for a row that runs desktop tools), which answers from there.
// Asks at once, on
// the desktop lane, whether the desktop keeps a dark-style picture, so that
// the first page that wants it need not wait. `runner` and `monitors` outlive
// the handler.
bridge::CommandHandler commands_on_lanes(CommandRunner& runner, const shell::Monitors& monitors);

}  // namespace korva::app
