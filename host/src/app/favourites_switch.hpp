// The menu's check item "Papel de parede do dia entre os favoritos", beside
// the daily one (daily_switch.hpp): its state is keep's daily_from_favourites
// in the file of what the user keeps (keep/keep_file.hpp), which the picture
// of the day follows; a change is written there on the command runner's file
// lane, never on the window's thread.
#pragma once

#include "app/command_runner.hpp"
#include "shell/menu.hpp"
#include "shell/shell.hpp"

namespace korva::app {

shell::MenuItem favourites_menu_item();

// `runner` outlives the switch.
shell::MenuSwitch favourites_switch(CommandRunner& runner);

}  // namespace korva::app
