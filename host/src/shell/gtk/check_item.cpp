#include "shell/gtk/check_item.hpp"

#include <utility>

namespace korva::shell::gtk {

CheckItem::CheckItem(const MenuItem& item, const MenuSwitch& model, GtkWindow* parent)
    : model_(model),
      parent_(parent),
      label_(item.label),
      anchor_(std::make_shared<Anchor>(Anchor{this})) {
  widget_ = gtk_check_menu_item_new_with_label(item.label.c_str());
  toggled_ = std::make_unique<Connection>(widget_, "toggled", G_CALLBACK(on_toggled), this);
  refresh();
}

CheckItem::~CheckItem() {
  anchor_->item = nullptr;
  toggled_.reset();
}

void CheckItem::refresh() {
  if (changing_ || !model_.read) return;
  show(model_.read());
}

void CheckItem::show(bool on) {
  showing_ = true;
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget_), on ? TRUE : FALSE);
  showing_ = false;
}

void CheckItem::on_toggled(GtkCheckMenuItem* item, gpointer self) {
  auto* check = static_cast<CheckItem*>(self);
  if (check->showing_ || check->changing_ || !check->model_.change) return;
  const bool on = gtk_check_menu_item_get_active(item) != FALSE;
  check->changing_ = true;
  gtk_widget_set_sensitive(check->widget_, FALSE);
  // The answer comes on any thread; the main loop hands it to the item, if it
  // is still there.
  using Answer = std::pair<std::weak_ptr<Anchor>, std::optional<std::string>>;
  std::weak_ptr<Anchor> anchor = check->anchor_;
  check->model_.change(on, [anchor](std::optional<std::string> error) {
    auto answer = std::make_unique<Answer>(anchor, std::move(error));
    g_idle_add(
        [](gpointer data) -> gboolean {
          const std::unique_ptr<Answer> received(static_cast<Answer*>(data));
          if (const auto alive = received->first.lock(); alive && alive->item != nullptr) {
            alive->item->changed(received->second);
          }
          return G_SOURCE_REMOVE;
        },
        answer.release());
  });
}

void CheckItem::changed(const std::optional<std::string>& error) {
  changing_ = false;
  gtk_widget_set_sensitive(widget_, TRUE);
  refresh();
  if (!error) return;
  GtkWidget* dialog = gtk_message_dialog_new(
      parent_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s", label_.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", error->c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

}  // namespace korva::shell::gtk
