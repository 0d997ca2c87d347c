// A check item's model (shell::MenuSwitch) as a stateful action: its state,
// a boolean, is the model's, read afresh each time the menu opens; activating
// it asks the model for the other state. The change may take a while and ends
// on any thread: meanwhile the action is disabled (its item insensitive), and
// a failure is shown in a dialog.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ownership/glib.hpp"
#include "shell/menu.hpp"
#include "shell/shell.hpp"

namespace korva::shell::gtk {

class SwitchAction {
 public:
  // Added to `map` under `action`'s name. `model` outlives the action;
  // `parent` names the window a failure's dialog belongs to (or none);
  // `label`, the item's, heads that dialog.
  SwitchAction(GActionMap* map, MenuAction action, std::string label, const MenuSwitch& model,
               std::function<GtkWindow*()> parent);
  ~SwitchAction();
  SwitchAction(const SwitchAction&) = delete;
  SwitchAction& operator=(const SwitchAction&) = delete;

  // Shows the model's state (unless a change is under way).
  void refresh();

 private:
  // What a change's answer finds when it arrives: the action, or null once it is gone.
  struct Anchor {
    SwitchAction* action = nullptr;
  };

  static void on_change_state(GSimpleAction*, GVariant* value, gpointer self);
  void changed(const std::optional<std::string>& error);

  const MenuSwitch& model_;
  std::function<GtkWindow*()> parent_;
  std::string label_;
  ownership::Owned<GSimpleAction> action_;
  std::unique_ptr<ownership::Connection> change_state_;
  std::shared_ptr<Anchor> anchor_;
  bool changing_ = false;  // a change is under way
};

}  // namespace korva::shell::gtk
