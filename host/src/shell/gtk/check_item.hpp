// A check item of the menu: shows its model's state, read each time the menu
// opens, and asks the model for a change when toggled. The change may take a
// while and ends on any thread: meanwhile the item is insensitive, and a failure
// is shown in a dialog.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>

#include "shell/gtk/gobject.hpp"
#include "shell/menu.hpp"
#include "shell/shell.hpp"

namespace korva::shell::gtk {

class CheckItem {
 public:
  // `model` and `parent` outlive the item.
  CheckItem(const MenuItem& item, const MenuSwitch& model, GtkWindow* parent);
  ~CheckItem();
  CheckItem(const CheckItem&) = delete;
  CheckItem& operator=(const CheckItem&) = delete;

  // The item's widget, owned by the menu it is added to.
  GtkWidget* widget() const { return widget_; }

  // Shows the model's state (unless a change is under way).
  void refresh();

 private:
  // What a change's answer finds when it arrives: the item, or null once it is gone.
  struct Anchor {
    CheckItem* item = nullptr;
  };

  static void on_toggled(GtkCheckMenuItem*, gpointer self);
  void changed(const std::optional<std::string>& error);
  void show(bool on);

  const MenuSwitch& model_;
  GtkWindow* parent_;
  std::string label_;
  GtkWidget* widget_ = nullptr;
  std::unique_ptr<Connection> toggled_;
  std::shared_ptr<Anchor> anchor_;
  bool showing_ = false;   // set_active by us, not by the person
  bool changing_ = false;  // a change is under way
};

}  // namespace korva::shell::gtk
