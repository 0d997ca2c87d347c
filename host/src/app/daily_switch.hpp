// The menu's check item "Novo papel de parede todos os dias": its state is the
// schedule on disk (daily/schedule.hpp); turning it on writes and starts the
// schedule and applies today's picture at once, turning it off removes it.
// The work runs on the command runner's desktop lane, never on the window's
// thread; today's picture is painted by a hidden view of the application.
#pragma once

#include <optional>
#include <string>

#include "app/command_runner.hpp"
#include "shell/menu.hpp"
#include "shell/shell.hpp"

namespace korva::app {

shell::MenuItem daily_menu_item();

// `runner` and `monitors` outlive the switch; today's picture is painted at the
// largest monitor's size.
shell::MenuSwitch daily_switch(CommandRunner& runner, const shell::Monitors& monitors);

// This executable's absolute path, as the schedule runs it; nothing when the
// system cannot say (or the file has been replaced since it started).
std::optional<std::string> own_executable();

}  // namespace korva::app
