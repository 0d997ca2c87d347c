// The window's web view: its settings, the injected page script, the bridge's
// two message handlers, and what pages may not do (a browser's context menu,
// new windows, other addresses: links.hpp) or get the application's own form
// for (alerts: dialogs.hpp).
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "bridge/page_colour.hpp"
#include "shell/gtk/gobject.hpp"
#include "shell/shell.hpp"

namespace korva::shell::gtk {

class PageView {
 public:
  // `context`, `bridge` and `window` outlive the view; `on_page_colour` is
  // called on the window's thread whenever a page of ours reports its
  // background colour; `background` is the view's colour until then.
  PageView(WebKitWebContext* web_context, const AppContext& context, const bridge::Bridge& bridge,
           std::string window_label, bridge::WindowModule& window,
           std::function<void(const bridge::ColourReport&)> on_page_colour, bridge::Rgb background);
  ~PageView();
  PageView(const PageView&) = delete;
  PageView& operator=(const PageView&) = delete;

  // The view's widget, owned by the container it is added to.
  GtkWidget* widget() const { return GTK_WIDGET(view_); }
  WebKitWebView* view() const { return view_; }

  void load(const std::string& url);
  void set_background(bridge::Rgb colour);
  void execute_editing_command(const char* command);

 private:
  static gboolean on_call(WebKitUserContentManager*, JSCValue* value,
                          WebKitScriptMessageReply* reply, gpointer self);
  static gboolean on_colour(WebKitUserContentManager*, JSCValue* value,
                            WebKitScriptMessageReply* reply, gpointer self);
  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                  WebKitHitTestResult*, gpointer);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer);
  static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);

  std::string page_uri() const;

  const bridge::Bridge& bridge_;
  const std::string& product_name_;  // heads the application's dialogs
  std::string window_label_;
  bridge::WindowModule& window_;
  std::function<void(const bridge::ColourReport&)> on_page_colour_;
  Owned<WebKitUserContentManager> content_;
  WebKitWebView* view_ = nullptr;  // owned by its container
  std::vector<std::unique_ptr<Connection>> connections_;
};

}  // namespace korva::shell::gtk
