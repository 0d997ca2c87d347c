// The application's command handler for the script bridge: save_wallpaper and set_wallpaper.
#pragma once

#include <string_view>

#include "bridge/command_handler.hpp"
#include "commands/desktop_picture.hpp"

namespace korva::commands {

// Whether `command` is one that handle() takes ("save_wallpaper" or
// "set_wallpaper", byte for byte), so that a caller can decide where to run it
// before it does.
bool takes(std::string_view command);

// Whether the command runs the desktop's own tools (and so may take as long as
// their time limit), rather than only writing a file.
bool runs_desktop_tools(std::string_view command);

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
