// The application's command handler for the script bridge: save_wallpaper and set_wallpaper.
#pragma once

#include "bridge/command_handler.hpp"
#include "commands/desktop_picture.hpp"

namespace korva::commands {

// Takes a call named exactly "save_wallpaper" or "set_wallpaper" (compared byte
// for byte) and answers it once before returning true: resolve with the path
// text as a JSON string, or reject with one error text. Any other name is not
// taken: returns false without replying. Runs the whole command on the calling
// thread, waits for external programs included. May pad `call.args_json` in place.
// Usable as a bridge::CommandHandler.
bool handle(bridge::Invocation& call, bridge::Reply& reply);

// The same with another way to set the desktop picture (tests, other platforms).
bool handle(bridge::Invocation& call, bridge::Reply& reply,
            const DesktopPictureSetter& set_picture);

}  // namespace korva::commands
