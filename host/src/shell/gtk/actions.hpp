// The menu's actions the toolkit's way: GActions on the application ("app.")
// and on each window ("win."), and the shortcuts' keys as the application's
// accelerators, which the window answers wherever it is (in full screen too,
// where the title bar with the menu is hidden) before the page sees them.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <vector>

#include "ownership/glib.hpp"
#include "shell/menu.hpp"

namespace korva::shell::gtk {

class ActionGroup {
 public:
  // The actions of `scope` that `menu`'s items or the shortcuts name (the
  // check items' aside: SwitchAction), added to `map` (the application, or a
  // window), each running `perform`. Once the group is gone they do nothing.
  ActionGroup(GActionMap* map, ActionScope scope, const Menu& menu,
              std::function<void(MenuAction)> perform);
  ~ActionGroup();
  ActionGroup(const ActionGroup&) = delete;
  ActionGroup& operator=(const ActionGroup&) = delete;

 private:
  struct Bound {
    ActionGroup* group;
    MenuAction action;
  };

  std::function<void(MenuAction)> perform_;
  std::vector<std::unique_ptr<Bound>> bound_;
  std::vector<ownership::Owned<GSimpleAction>> actions_;
  std::vector<std::unique_ptr<ownership::Connection>> connections_;
};

// The keys of every shortcut the page does not handle, bound to its action
// on `application`.
void bind_shortcuts(GtkApplication* application);

}  // namespace korva::shell::gtk
