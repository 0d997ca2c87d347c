// The application's own dialogs, modal to the window: its messages, titled
// with the product's name, a text, one button in the interface's language (the
// page's alerts are shown in them; the page waits until the dialog is
// answered); a failure of the menu's; the About dialog.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "shell/shell.hpp"

namespace korva::shell::gtk {

// The label of a dialog's one button.
inline constexpr const char* kDialogButton = "OK";

// Shows `text` under the heading `title` over `parent`; `on_closed` runs once
// the dialog is gone (answered, or destroyed with its window).
void show_message(GtkWindow* parent, const std::string& title, const std::string& text,
                  std::function<void()> on_closed = {});

// Answers the web view's "script-dialog" signal: alerts get the application's
// dialog; other kinds are left to WebKit (the pages use none). Returns whether
// the dialog was taken.
bool show_script_dialog(GtkWindow* parent, const std::string& title, WebKitScriptDialog* dialog);

// An error: `heading` (what was asked, the menu item's label) over `text`,
// with a button that closes it; over `parent`, when there is one.
void show_failure(GtkWindow* parent, const std::string& heading, const std::string& text);

// The About dialog: the product's name, version and icon.
void show_about(GtkWindow* parent, const AppContext& context);

}  // namespace korva::shell::gtk
