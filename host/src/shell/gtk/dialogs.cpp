#include "shell/gtk/dialogs.hpp"

#include <memory>
#include <utility>

#include "ownership/glib.hpp"

namespace korva::shell::gtk {

void show_message(GtkWindow* parent, const std::string& title, const std::string& text,
                  std::function<void()> on_closed) {
  // The product's name heads the dialog (a message dialog shows no title bar
  // of its own) and names its window; the text follows.
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s", title.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), kDialogButton, GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

  // Answered, the dialog hands the keyboard back to its window (what a window
  // manager would do too).
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* answered, gint, gpointer) {
                     GtkWindow* window = gtk_window_get_transient_for(GTK_WINDOW(answered));
                     gtk_widget_destroy(GTK_WIDGET(answered));
                     if (window != nullptr) gtk_window_present(window);
                   }),
                   nullptr);
  if (on_closed) {
    using Closed = std::function<void()>;
    // Freed with the connection, once the dialog is gone.
    auto waiting = std::make_unique<Closed>(std::move(on_closed));
    g_signal_connect_data(
        dialog, "destroy",
        G_CALLBACK(+[](GtkWidget*, gpointer closed) { (*static_cast<Closed*>(closed))(); }),
        waiting.release(),
        +[](gpointer closed, GClosure*) { std::unique_ptr<Closed>(static_cast<Closed*>(closed)); },
        GConnectFlags{});
  }
  gtk_widget_show(dialog);
}

bool show_script_dialog(GtkWindow* parent, const std::string& title,
                        WebKitScriptDialog* script_dialog) {
  if (webkit_script_dialog_get_dialog_type(script_dialog) != WEBKIT_SCRIPT_DIALOG_ALERT)
    return false;
  // The page's script waits until the dialog is closed.
  const std::shared_ptr<WebKitScriptDialog> held =
      ownership::OwnedWith<WebKitScriptDialog, webkit_script_dialog_unref>(
          webkit_script_dialog_ref(script_dialog));
  show_message(parent, title, webkit_script_dialog_get_message(script_dialog),
               [held] { webkit_script_dialog_close(held.get()); });
  return true;
}

void show_failure(GtkWindow* parent, const std::string& heading, const std::string& text) {
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s", heading.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

void show_about(GtkWindow* parent, const AppContext& context) {
  GtkWidget* dialog = gtk_about_dialog_new();
  GtkAboutDialog* about = GTK_ABOUT_DIALOG(dialog);
  gtk_about_dialog_set_program_name(about, context.product_name.c_str());
  gtk_about_dialog_set_version(about, context.version.c_str());
  // The theme's icon at the dialog's scale (shell/gtk/icons.hpp).
  gtk_about_dialog_set_logo_icon_name(about, context.identifier.c_str());
  gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

}  // namespace korva::shell::gtk
