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
#include "ownership/glib.hpp"
#include "pixels/uploads.hpp"
#include "shell/gtk/script_reply.hpp"
#include "shell/page_ends.hpp"
#include "shell/shell.hpp"

namespace korva::shell::gtk {

// What the view tells its window, always on the window's thread.
struct PageEvents {
  // A page of ours reported its background colour.
  std::function<void(const bridge::ColourReport&)> page_colour;
  // The page's web process ended; `lost` are the pictures it was handing
  // over, which went with it.
  std::function<void(PageEndCause cause, std::vector<pixels::LostPicture> lost)> process_ended;
  // The answer to a call whose page's process ended before it came.
  std::function<void(const std::string& command, bool resolved, const std::string& answer)> unheard;
};

class PageView {
 public:
  // `context`, `bridge` and `window` outlive the view; `background` is the
  // view's colour until the page reports its own.
  PageView(WebKitWebContext* web_context, const AppContext& context, const bridge::Bridge& bridge,
           std::string window_label, bridge::WindowModule& window, PageEvents events,
           bridge::Rgb background);
  ~PageView();
  PageView(const PageView&) = delete;
  PageView& operator=(const PageView&) = delete;

  // The view's widget, owned by the container it is added to.
  GtkWidget* widget() const { return GTK_WIDGET(view_); }
  WebKitWebView* view() const { return view_; }

  void load(const std::string& url);
  // The page it was on, again (in a new web process when it has none).
  void reload();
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
  static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                            gpointer self);

  std::string page_uri() const;

  const bridge::Bridge& bridge_;
  const std::string& product_name_;  // heads the application's dialogs
  std::string window_label_;
  bridge::WindowModule& window_;
  PageEvents events_;
  std::string last_uri_;  // the page's address, kept when its process ends
  // Shared with the replies on their way, which outlive neither the loop nor
  // their need of it.
  std::shared_ptr<CallAudience> audience_;
  ownership::Owned<WebKitUserContentManager> content_;
  WebKitWebView* view_ = nullptr;  // owned by its container
  std::vector<std::unique_ptr<ownership::Connection>> connections_;
};

}  // namespace korva::shell::gtk
