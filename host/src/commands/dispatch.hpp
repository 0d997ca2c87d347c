// The application's command handler for the script bridge: the commands of
// the table (command_table.hpp) run by their rows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command_handler.hpp"
#include "commands/command_table.hpp"
#include "commands/desktop_picture.hpp"
#include "commands/platform.hpp"

namespace korva::commands {

// The pictures handed over as pixels that `call` names (per its row's
// `pictures`), for the caller to claim where the call arrives, before it runs
// on another thread (pixels::Uploads::claim). Names that do not decode are
// left to the command's own refusal. May pad `call.args_json` in place.
std::vector<std::string> pictures_named(bridge::Invocation& call);

// What to tell the user of a call's answer that its page never heard (the
// page's web process ended first): a failure's own text, or for a resolved
// call its row's `unheard_success`; nothing for calls the user would not
// miss. `answer` is the JSON value of a resolved call, the text of a rejected one.
std::optional<std::string> unheard_answer(std::string_view command, bool resolved,
                                          std::string_view answer);

// Takes a call that the table names and answers it once before returning
// true: resolve with the row's JSON value, or reject with one error text. Any
// other name is not taken: returns false without replying. Runs the whole
// command on the calling thread, waits for external programs included. May
// pad `call.args_json` in place. Usable as a bridge::CommandHandler.
bool handle(bridge::Invocation& call, bridge::Reply& reply, const Platform& platform);

// The same with this build's platform().
bool handle(bridge::Invocation& call, bridge::Reply& reply);

// The same with this build's platform() but another way to set the desktop
// picture (road_with_setter).
bool handle(bridge::Invocation& call, bridge::Reply& reply,
            const DesktopPictureSetter& set_picture);

}  // namespace korva::commands
