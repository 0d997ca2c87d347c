// The application's command handler for the script bridge: save_wallpaper,
// set_wallpaper, screen_info and show_download.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "bridge/command_handler.hpp"
#include "commands/desktop_picture.hpp"
#include "commands/screen_info.hpp"
#include "commands/show_download.hpp"
#include "toolbox/result.hpp"

namespace korva::commands {

// What the commands ask of the system beyond writing files. Tests pass their own.
struct Platform {
  PictureRoad picture_road;
  // The native size of the largest monitor, when known. The commands know no
  // display: the caller measures it where the display lives.
  std::function<std::optional<ScreenSize>()> largest_monitor;
  std::function<bool()> keeps_dark_style_picture;
  FileShower show_file;
  // The file of a picture a page handed over as pixels (its `picture` or
  // `darkPicture` argument), or what went wrong with it.
  std::function<toolbox::Result<std::vector<std::uint8_t>>(std::string_view picture)> take_picture =
      nullptr;
};

// The pictures handed over as pixels that `call` names (its `picture`, and
// set_wallpaper's `darkPicture`), for the caller to claim where the call
// arrives, before it runs on another thread (pixels::Uploads::claim). Names
// that do not decode are left to the command's own refusal. May pad
// `call.args_json` in place.
std::vector<std::string> pictures_named(bridge::Invocation& call);

// What to tell the user of a call's answer that its page never heard (the
// page's web process ended first): a failure's own text, where a download
// went or that the picture was set; nothing for calls the user would not
// miss. `answer` is the JSON value of a resolved call, the text of a rejected one.
std::optional<std::string> unheard_answer(std::string_view command, bool resolved,
                                          std::string_view answer);

// This build's: the platform's picture road, its remembered dark-style
// answer, its file manager and the process's pictures from the pages
// (pixels::page_pictures()); no monitor is known.
Platform platform();

// Whether `command` is one that handle() takes ("save_wallpaper",
// "set_wallpaper", "screen_info" or "show_download", byte for byte), so that a
// caller can decide where to run it before it does.
bool takes(std::string_view command);

// Whether the command runs the desktop's own tools (and so may take as long as
// their time limit), rather than only writing a file or answering at once.
bool runs_desktop_tools(std::string_view command);

// Whether the command reports the monitor's size (Platform::largest_monitor).
bool asks_for_monitor(std::string_view command);

// Takes a call that takes() names and answers it once before returning true:
// resolve with the path text as a JSON string (screen_info: its facts as a JSON
// object; show_download: null), or reject with one error text. Any other name
// is not taken: returns false without replying. Runs the whole command on the
// calling thread, waits for external programs included. May pad
// `call.args_json` in place and move its byte arguments. Usable as a
// bridge::CommandHandler.
bool handle(bridge::Invocation& call, bridge::Reply& reply, const Platform& platform);

// The same with this build's platform().
bool handle(bridge::Invocation& call, bridge::Reply& reply);

// The same with this build's platform() but another way to set the desktop
// picture (road_with_setter).
bool handle(bridge::Invocation& call, bridge::Reply& reply,
            const DesktopPictureSetter& set_picture);

}  // namespace korva::commands
