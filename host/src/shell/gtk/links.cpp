#include "shell/gtk/links.hpp"

#include <memory>

#include "language/translate.hpp"
#include "ownership/glib.hpp"
#include "shell/gtk/dialogs.hpp"
#include "shell/link_policy.hpp"

namespace korva::shell::gtk {

using ownership::Owned;

namespace {

// What the browser's start needs once it has answered.
struct Launch {
  Owned<GtkWidget> widget;
  std::string uri;
  std::string title;
};

void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Launch> launch(static_cast<Launch*>(data));
  Owned<GError> error;
  if (g_app_info_launch_default_for_uri_finish(result, ownership::out(error))) return;
  // TRANSLATORS: the web address, and why the browser did not open it.
  const std::string text =
      language::fill(language::tr("Não foi possível abrir %1$s no navegador: %2$s"),
                     {launch->uri, error->message});
  GtkWidget* toplevel = gtk_widget_get_toplevel(launch->widget.get());
  if (gtk_widget_in_destruction(launch->widget.get()) || !GTK_IS_WINDOW(toplevel)) return;
  show_message(GTK_WINDOW(toplevel), launch->title, text);
}

}  // namespace

void open_in_browser(GtkWidget* widget, const std::string& uri, const std::string& title) {
  Owned<GdkAppLaunchContext> context(
      gdk_display_get_app_launch_context(gtk_widget_get_display(widget)));
  auto launch = std::make_unique<Launch>(Launch{ownership::ref(widget), uri, title});
  g_app_info_launch_default_for_uri_async(uri.c_str(), G_APP_LAUNCH_CONTEXT(context.get()), nullptr,
                                          on_launched, launch.release());
}

gboolean decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                       WebKitPolicyDecisionType type, gpointer title) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // WebKit's own answer
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string_view address = uri != nullptr ? uri : "";

  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // No second window is ever opened; a web link opens in the browser.
    webkit_policy_decision_ignore(decision);
    if (route_new_window(address, webkit_navigation_action_is_user_gesture(action)) ==
        Route::open_outside) {
      open_in_browser(GTK_WIDGET(view), std::string(address),
                      *static_cast<const std::string*>(title));
    }
    return TRUE;
  }
  if (route_navigation(address) == Route::stay) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace korva::shell::gtk
