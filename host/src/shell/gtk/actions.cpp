#include "shell/gtk/actions.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace korva::shell::gtk {
namespace {

// Every action of `scope` that runs when asked: the menu's plain items and
// the shortcuts', each once.
std::vector<MenuAction> actions_of(ActionScope scope, const Menu& menu) {
  std::vector<MenuAction> found;
  const auto add = [&](MenuAction action) {
    if (action == MenuAction::separator || action_scope(action) != scope) return;
    if (std::find(found.begin(), found.end(), action) == found.end()) found.push_back(action);
  };
  const auto add_items = [&](const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
      if (item.kind == MenuItemKind::action) add(item.action);
    }
  };
  add_items(menu.head);
  for (const Submenu& submenu : menu.submenus) add_items(submenu.items);
  add_items(menu.tail);
  for (const Shortcut& shortcut : kShortcuts) add(shortcut.action);
  return found;
}

}  // namespace

ActionGroup::ActionGroup(GActionMap* map, ActionScope scope, const Menu& menu,
                         std::function<void(MenuAction)> perform)
    : perform_(std::move(perform)) {
  for (const MenuAction action : actions_of(scope, menu)) {
    const std::string name(action_name(action));
    ownership::Owned<GSimpleAction> simple(g_simple_action_new(name.c_str(), nullptr));
    bound_.push_back(std::make_unique<Bound>(Bound{this, action}));
    connections_.push_back(std::make_unique<ownership::Connection>(
        simple.get(), "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
          const auto* bound = static_cast<Bound*>(data);
          bound->group->perform_(bound->action);
        }),
        bound_.back().get()));
    g_action_map_add_action(map, G_ACTION(simple.get()));
    actions_.push_back(std::move(simple));
  }
}

// The actions stay in their map while it lives (the window may be gone
// already); without their handlers they do nothing.
ActionGroup::~ActionGroup() { connections_.clear(); }

void bind_shortcuts(GtkApplication* application) {
  for (const Shortcut& shortcut : kShortcuts) {
    if (shortcut.page_handles) continue;
    const std::string keys(shortcut.keys);
    const char* const accelerators[] = {keys.c_str(), nullptr};
    gtk_application_set_accels_for_action(application, scoped_action_name(shortcut.action).c_str(),
                                          accelerators);
  }
}

}  // namespace korva::shell::gtk
