// The application menu as the window shows it: one menu made from a menu
// model (GMenuModel) of shell::Menu, whose items name their actions
// ("app.about", "win.close": actions.hpp) and show their shortcuts, opened
// from a button in the title bar (and from the full-screen bar).
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "ownership/glib.hpp"
#include "shell/menu.hpp"

namespace korva::shell::gtk {

class WindowMenu {
 public:
  // `opening` runs each time the menu opens, before it shows (the check
  // items' states are read then).
  WindowMenu(const Menu& menu, std::function<void()> opening);
  ~WindowMenu();
  WindowMenu(const WindowMenu&) = delete;
  WindowMenu& operator=(const WindowMenu&) = delete;

  // A new button (owned by the container it is added to) that opens the menu
  // below itself. The first one made is the menu's own, whose window's
  // actions the items run: make it first.
  GtkWidget* new_button();
  // Opens the menu below `button`, as a press on it does; from the keyboard
  // (no `trigger`) with its first item selected.
  void pop_up(GtkWidget* button, const GdkEvent* trigger);
  bool is_open() const;
  // The menu itself, for its "hide" signal.
  GtkWidget* popup() const { return popup_.get(); }

 private:
  std::function<void()> opening_;
  ownership::Owned<GMenu> model_;
  ownership::Owned<GtkWidget> popup_;
  std::unique_ptr<ownership::Connection> shown_;
};

}  // namespace korva::shell::gtk
