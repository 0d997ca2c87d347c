// The application menu as the window shows it: one popup menu, opened from a
// button in the title bar (and from the full-screen bar), whose items name
// their shortcuts. The shortcuts are bound to the window itself, not to the
// menu's items, so they keep working while the title bar is hidden (full
// screen), where the toolkit would refuse an item's accelerator.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "shell/gtk/check_item.hpp"
#include "shell/gtk/gobject.hpp"
#include "shell/menu.hpp"
#include "shell/shell.hpp"

namespace korva::shell::gtk {

class WindowMenu {
 public:
  // `switches` (the models of the menu's check items; an item without one is
  // left out) outlive the menu.
  WindowMenu(GtkWindow* window, const Menu& menu, const std::map<MenuAction, MenuSwitch>& switches,
             std::function<void(MenuAction)> perform);
  ~WindowMenu();
  WindowMenu(const WindowMenu&) = delete;
  WindowMenu& operator=(const WindowMenu&) = delete;

  // A new button (owned by the container it is added to) that opens the menu
  // below itself. The first one made is the menu's own: make it first.
  GtkWidget* new_button();
  // Opens the menu below `button`, as a press on it does.
  void pop_up(GtkWidget* button, const GdkEvent* trigger);
  bool is_open() const;
  // The popup itself, for its "hide" signal.
  GtkWidget* popup() const { return popup_.get(); }

 private:
  struct Shortcut {
    WindowMenu* menu;
    MenuAction action;
  };

  void add_items(GtkWidget* menu, const std::vector<MenuItem>& items);
  void bind_shortcut(const MenuItem& item, guint key, GdkModifierType modifiers);

  GtkWindow* window_;  // weak: cleared when the window is finalised
  const std::map<MenuAction, MenuSwitch>& switches_;
  std::function<void(MenuAction)> perform_;
  Owned<GtkAccelGroup> shortcuts_;
  Owned<GtkWidget> popup_;
  std::vector<std::unique_ptr<Shortcut>> bound_;
  std::vector<std::unique_ptr<CheckItem>> check_items_;
  std::unique_ptr<Connection> shown_;
};

}  // namespace korva::shell::gtk
