// Where the web view may go (shell/link_policy.hpp): the web view's
// "decide-policy" answers, and web addresses handed to the desktop's default
// browser (GIO's handler for the scheme, or the OpenURI portal in a sandbox).
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace korva::shell::gtk {

// Connected to "decide-policy"; `title` (a std::string that outlives the view)
// heads the dialog that reports a browser that could not be started.
gboolean decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                       WebKitPolicyDecisionType type, gpointer title);

// Opens `uri` in the desktop's default browser; a failure is reported in a
// dialog over the window that holds `widget`.
void open_in_browser(GtkWidget* widget, const std::string& uri, const std::string& title);

}  // namespace korva::shell::gtk
