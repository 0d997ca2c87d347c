// The application menu as data; the shell renders it the platform's way.
#pragma once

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
  daily_wallpaper,  // a check item: a new desktop picture every day
};

enum class MenuItemKind {
  action,  // runs its action
  check,   // shows a state and changes it (see shell::MenuSwitch)
};

struct MenuItem {
  MenuAction action = MenuAction::separator;
  std::string label;
  // In the toolkit's accelerator syntax ("<Control>q"); empty for none.
  std::string shortcut;
  // True when the shortcut is only shown: the focused page content handles
  // the keys itself (the edit actions), so page scripts still see them.
  bool shortcut_shown_only = false;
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

}  // namespace korva::shell
