#include "shell/gtk/web_view.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/envelope.hpp"
#include "bridge/scripts.hpp"
#include "bridge/sender.hpp"
#include "ownership/glib.hpp"
#include "shell/gtk/dialogs.hpp"
#include "shell/gtk/links.hpp"
#include "shell/gtk/painting.hpp"
#include "shell/gtk/scheme.hpp"
#include "shell/gtk/script_reply.hpp"
#include "shell/gtk/web_settings.hpp"
#include "shell/link_policy.hpp"

namespace korva::shell::gtk {

using ownership::Connection;
using ownership::GText;
using ownership::Owned;

PageView::PageView(WebKitWebContext* web_context, const AppContext& context,
                   const bridge::Bridge& bridge, std::string window_label,
                   bridge::WindowModule& window, PageEvents events, bridge::Rgb background)
    : bridge_(bridge),
      product_name_(context.product_name),
      window_label_(std::move(window_label)),
      window_(window),
      events_(std::move(events)),
      audience_(std::make_shared<CallAudience>()) {
  audience_->unheard = events_.unheard;
  // The bridge and the drag-region script at document start in the top frame
  // of app pages only.
  content_.reset(webkit_user_content_manager_new());
  const std::string allowed = std::string(assets::kOrigin) + "/*";
  const char* const allow_list[] = {allowed.c_str(), nullptr};
  const ownership::OwnedWith<WebKitUserScript, webkit_user_script_unref> script(
      webkit_user_script_new(context.page_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr));
  webkit_user_content_manager_add_script(content_.get(), script.get());
  mark_flat_panels(content_.get(), allow_list);
  const std::string call_handler(bridge::kCallHandler);
  const std::string colour_handler(bridge::kChromeHandler);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content_.get(), call_handler.c_str(), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content_.get(), colour_handler.c_str(), nullptr);
  connections_.push_back(std::make_unique<Connection>(
      content_.get(), ("script-message-with-reply-received::" + call_handler).c_str(),
      G_CALLBACK(on_call), this));
  connections_.push_back(std::make_unique<Connection>(
      content_.get(), ("script-message-with-reply-received::" + colour_handler).c_str(),
      G_CALLBACK(on_colour), this));

  // Scripts on; no developer tools; no windows opened by scripts.
  const Owned<WebKitSettings> web_settings = page_settings();
  choose_painting(web_settings.get());

  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context,
                                            "user-content-manager", content_.get(), "settings",
                                            web_settings.get(), nullptr));
  if (view == nullptr) throw FatalError("Failed to setup app: the web view could not be created");
  view_ = WEBKIT_WEB_VIEW(view);
  set_background(background);

  connections_.push_back(std::make_unique<Connection>(view, "create", G_CALLBACK(on_create), this));
  connections_.push_back(std::make_unique<Connection>(
      view, "decide-policy", G_CALLBACK(decide_policy), const_cast<std::string*>(&product_name_)));
  connections_.push_back(
      std::make_unique<Connection>(view, "script-dialog", G_CALLBACK(on_script_dialog), this));
  connections_.push_back(
      std::make_unique<Connection>(view, "context-menu", G_CALLBACK(on_context_menu), this));
  connections_.push_back(std::make_unique<Connection>(view, "web-process-terminated",
                                                      G_CALLBACK(on_terminated), this));
  connections_.push_back(std::make_unique<Connection>(
      view, "notify::uri", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer self) {
        auto* page = static_cast<PageView*>(self);
        std::string uri = page->page_uri();
        if (route_navigation(uri) == Route::stay) page->last_uri_ = std::move(uri);
      }),
      this));
}

PageView::~PageView() {
  connections_.clear();
  // Answers still on their way find no one to tell.
  audience_->ended += 1;
  audience_->unheard = nullptr;
}

void PageView::load(const std::string& url) {
  last_uri_ = url;
  webkit_web_view_load_uri(view_, url.c_str());
}

void PageView::reload() {
  // The address it was on: the view forgets it when its process ends, and
  // WebKit's own reload then goes back to the page it last reloaded. The
  // pages keep nothing in their history.
  webkit_web_view_load_uri(view_, last_uri_.c_str());
}

void PageView::set_background(bridge::Rgb colour) {
  const GdkRGBA background{colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, 1};
  webkit_web_view_set_background_color(view_, &background);
}

void PageView::execute_editing_command(const char* command) {
  webkit_web_view_execute_editing_command(view_, command);
}

std::string PageView::page_uri() const {
  const char* uri = webkit_web_view_get_uri(view_);
  return uri != nullptr ? uri : "";
}

namespace {

// The first `limit` characters (UTF-16 units) of the script string `value` as
// UTF-8, read without converting the rest of it.
std::string string_head(JSCValue* value, std::size_t limit) {
  JSCContext* context = jsc_value_get_context(value);
  Owned<JSCValue> slice(
      jsc_context_evaluate(context, "(function (text, end) { return text.slice(0, end); })", -1));
  Owned<JSCValue> head(jsc_value_function_call(slice.get(), JSC_TYPE_VALUE, value, G_TYPE_UINT,
                                               static_cast<guint>(limit), G_TYPE_NONE));
  if (!head || !jsc_value_is_string(head.get())) return {};
  GText text(jsc_value_to_string(head.get()));
  return text ? std::string(text.get()) : std::string();
}

// The start of a call message's text (envelope.hpp); nothing for a message
// that is not a string, which no page of ours posts.
std::optional<std::string> call_head(JSCValue* value) {
  if (!jsc_value_is_string(value)) return std::nullopt;
  return string_head(value, bridge::kMaxHeaderBytes + 1);
}

// A colour report is a token, a newline and a CSS colour: far shorter than this.
constexpr std::size_t kMaxColourReport = 256;

}  // namespace

gboolean PageView::on_call(WebKitUserContentManager*, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer self) {
  auto* page = static_cast<PageView*>(self);
  const std::string uri = page->page_uri();
  // The sender is checked on the header line alone: a message from anywhere
  // but the main window's pages (a frame, another origin) is refused before
  // the rest of it, which may be hundreds of megabytes, is copied.
  const auto head = call_head(value);
  if (!head || !page->bridge_.admits(*head, page->window_label_, uri)) {
    ScriptReply(reply, jsc_value_get_context(value)).reject(bridge::refused_message());
    return TRUE;
  }
  // An admitted call's answer is the window's to tell if its page goes first.
  auto answer = std::make_shared<ScriptReply>(reply, jsc_value_get_context(value), page->audience_,
                                              bridge::header_command(*head).value_or(""));
  GText text(jsc_value_to_string(value));
  page->bridge_.on_message(std::string(text.get()), page->window_label_, uri, page->window_,
                           std::move(answer));
  return TRUE;
}

gboolean PageView::on_colour(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self) {
  auto* page = static_cast<PageView*>(self);
  ScriptReply(reply, jsc_value_get_context(value)).resolve("null");
  if (!jsc_value_is_string(value)) return TRUE;
  // Only a short report can be one; a longer message is not read at all.
  const std::string text = string_head(value, kMaxColourReport);
  if (text.size() >= kMaxColourReport) return TRUE;
  const auto report = bridge::decode_colour_report(text);
  if (!report ||
      !bridge::sender_admitted(bridge::Sender{page->window_label_, page->page_uri(), report->token},
                               page->bridge_.run_token())) {
    return TRUE;
  }
  page->set_background(report->colour);
  if (page->events_.page_colour) page->events_.page_colour(*report);
  return TRUE;
}

void PageView::on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                             gpointer self) {
  auto* page = static_cast<PageView*>(self);
  // The calls on their way belong to a page that is gone, and so do the
  // pictures it was handing over that no command asked for.
  page->audience_->ended += 1;
  std::vector<pixels::LostPicture> lost = drop_pictures_of(view);
  if (page->events_.process_ended)
    page->events_.process_ended(reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                    ? PageEndCause::memory_limit
                                    : PageEndCause::crashed,
                                std::move(lost));
}

gboolean PageView::on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                   WebKitHitTestResult*, gpointer) {
  // The pages are the application's interface, not documents: no browser
  // menu (its "open in new window" and "download linked file" would act
  // outside the application's own commands).
  return TRUE;
}

GtkWidget* PageView::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  // No second window is ever opened (a web link's request for one is
  // answered in decide_policy, before it gets here).
  return nullptr;
}

gboolean PageView::on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog,
                                    gpointer self) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (!GTK_IS_WINDOW(toplevel)) return FALSE;
  return show_script_dialog(GTK_WINDOW(toplevel), static_cast<PageView*>(self)->product_name_,
                            dialog)
             ? TRUE
             : FALSE;
}

}  // namespace korva::shell::gtk
