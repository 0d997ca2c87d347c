// The application's command handler, chosen when the executable is linked.
#pragma once

#include "bridge/command_handler.hpp"

namespace korva::app {

bridge::CommandHandler application_commands();

}  // namespace korva::app
