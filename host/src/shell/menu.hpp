// The application menu and the window's shortcuts as data. Each item runs one
// of the application's or the window's actions, which the shell names the
// toolkit's way ("app.quit", "win.close") and binds the shortcuts' keys to;
// the shell renders the menu the platform's way.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace korva::shell {

enum class MenuAction {
  separator,
  about,
  quit,
  close_window,
  undo,
  redo,
  cut,
  copy,
  paste,
  select_all,
  toggle_full_screen,
  minimize,
  zoom,
  daily_wallpaper,        // a check item: a new desktop picture every day
  daily_from_favourites,  // a check item: the picture of the day from the favourites
  reload,                 // no item: its shortcut alone
};

enum class MenuItemKind {
  action,  // runs its action
  check,   // shows a state and changes it (see shell::MenuSwitch)
};

struct MenuItem {
  MenuAction action = MenuAction::separator;
  std::string label;
  MenuItemKind kind = MenuItemKind::action;
};

struct Submenu {
  std::string title;
  std::vector<MenuItem> items;
};

struct Menu {
  std::vector<MenuItem> head;     // before the submenus (About)
  std::vector<Submenu> submenus;  // File, Edit, View, Window
  std::vector<MenuItem> tail;     // after the submenus (Quit)
};

// The standard menu with the product's name in About and Quit.
Menu default_menu(std::string_view product_name);

// Whose action it is: the application's, one for all its windows ("app."),
// or each window's own ("win.").
enum class ActionScope { application, window };

ActionScope action_scope(MenuAction action);
// The action's name within its scope ("quit"); empty for a separator.
std::string_view action_name(MenuAction action);
// The name with its scope, as menus and shortcuts name it: "app.quit".
std::string scoped_action_name(MenuAction action);

struct Shortcut {
  MenuAction action;
  std::string_view keys;  // the toolkit's accelerator syntax: "<Control>q"
  // The menu only names the keys: the page handles them itself (the edit
  // actions), so that its scripts still see them.
  bool page_handles = false;
};

// Every shortcut; the shell binds those the page does not handle to their
// actions, so they work wherever the window is (full screen too).
inline constexpr std::array kShortcuts = {
    Shortcut{MenuAction::close_window, "<Control>w"},
    Shortcut{MenuAction::quit, "<Control>q"},
    Shortcut{MenuAction::toggle_full_screen, "F11"},
    Shortcut{MenuAction::reload, "<Control>r"},
    Shortcut{MenuAction::undo, "<Control>z", true},
    Shortcut{MenuAction::redo, "<Shift><Control>z", true},
    Shortcut{MenuAction::cut, "<Control>x", true},
    Shortcut{MenuAction::copy, "<Control>c", true},
    Shortcut{MenuAction::paste, "<Control>v", true},
    Shortcut{MenuAction::select_all, "<Control>a", true},
};

}  // namespace korva::shell
