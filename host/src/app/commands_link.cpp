#include "app/commands_link.hpp"

#if KORVA_HAVE_COMMANDS
#include "commands/command_handler.hpp"
#endif

namespace korva::app {

bridge::CommandHandler application_commands() {
#if KORVA_HAVE_COMMANDS
  return [](bridge::Invocation& call, bridge::Reply& reply) { return commands::handle(call, reply); };
#else
  // Without the commands every application command is "not found".
  return [](bridge::Invocation&, bridge::Reply&) { return false; };
#endif
}

}  // namespace korva::app
