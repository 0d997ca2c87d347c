// The page commands, one row each. The bridge's handler (dispatch.hpp) runs
// a call by its row, and the application's lanes (app/command_lanes.cpp) read
// in it where the call runs and what it needs before it does. A command is
// added with its row in command_table.cpp and the function that runs it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bridge/command_handler.hpp"
#include "commands/platform.hpp"
#include "commands/wallpaper_arguments.hpp"
#include "toolbox/result.hpp"

namespace korva::commands {

struct Command {
  // The name a page calls it by, byte for byte.
  std::string_view name;
  // Decodes the call's arguments (`command` is this row) and carries the
  // command out on the calling thread, waits for programs included: the
  // answer's JSON value, or the failure's text. May pad `call.args_json` in
  // place.
  toolbox::Result<std::string> (*run)(const Command& command, bridge::Invocation& call,
                                      const Platform& platform);
  // The pictures handed over as pixels that it takes (wallpaper_arguments.hpp,
  // `picture` and `darkPicture`); nothing when it takes none.
  std::optional<Pictures> pictures = std::nullopt;
  // Whether it runs the desktop's own tools (and so may take as long as their
  // time limit), rather than only writing a file or answering at once.
  bool runs_desktop_tools = false;
  // Whether it needs the monitors (Platform::largest_monitor, monitors and
  // window_monitor), which the caller measures where the display lives,
  // before the command runs.
  bool asks_for_monitor = false;
  // What to tell the user of a resolved answer (a JSON string: the file's
  // path) that the page never heard, the path in place of "%s" (marked for
  // translation, translated where it is shown); nothing for a command whose
  // success the user would not miss.
  const char* unheard_success = nullptr;
};

// Every row, in no particular order.
std::span<const Command> command_table();

// The row of `name`; nothing for a name no row has.
const Command* find_command(std::string_view name);

}  // namespace korva::commands
