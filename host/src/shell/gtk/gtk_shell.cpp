#include "shell/gtk/gtk_shell.hpp"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/bridge.hpp"
#include "bridge/envelope.hpp"
#include "bridge/page_colour.hpp"
#include "bridge/scripts.hpp"
#include "bridge/sender.hpp"

namespace korva::shell::gtk {
namespace {

// ---- ownership helpers -------------------------------------------------------

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using Owned = std::unique_ptr<T, GObjectUnref>;

struct GFreeDeleter {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GText = std::unique_ptr<char, GFreeDeleter>;

// A signal connection that is undone before the object it serves goes away.
class Connection {
 public:
  Connection() = default;
  Connection(gpointer instance, const char* signal, GCallback callback, gpointer data)
      : instance_(instance), id_(g_signal_connect(instance, signal, callback, data)) {
    g_object_add_weak_pointer(G_OBJECT(instance_), &instance_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    if (instance_ == nullptr) return;
    g_signal_handler_disconnect(instance_, id_);
    g_object_remove_weak_pointer(G_OBJECT(instance_), &instance_);
  }

 private:
  gpointer instance_ = nullptr;
  gulong id_ = 0;
};

// ---- the bridge's answer channel ---------------------------------------------

class ScriptReply final : public bridge::Reply {
 public:
  ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~ScriptReply() override {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  ScriptReply(const ScriptReply&) = delete;
  ScriptReply& operator=(const ScriptReply&) = delete;

  // Both answers travel as a value: the injected script settles the promise
  // from the envelope, so a rejection reaches the page as a plain string.
  void resolve(std::string json_value) override { send(bridge::success_envelope(json_value)); }
  void reject(std::string message) override { send(bridge::error_envelope(message)); }

 private:
  void send(const std::string& envelope) {
    Owned<JSCValue> value(jsc_value_new_string(context_, envelope.c_str()));
    webkit_script_message_reply_return_value(reply_, value.get());
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

// ---- the asset service on the private scheme ----------------------------------

void answer_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* table = static_cast<const assets::AssetTable*>(data);
  assets::Response response = assets::serve(*table, webkit_uri_scheme_request_get_uri(request));

  const auto size = static_cast<gint64>(response.body.size());
  // The bytes take the body over without a copy and free it with themselves.
  auto body = std::make_unique<std::string>(std::move(response.body));
  const char* text = body->data();
  const std::size_t length = body->size();
  GBytes* bytes = g_bytes_new_with_free_func(
      text, length, [](gpointer owned) { std::unique_ptr<std::string>(static_cast<std::string*>(owned)); },
      body.release());
  Owned<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);

  Owned<WebKitURISchemeResponse> answer(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(answer.get(), static_cast<guint>(response.status), nullptr);
  webkit_uri_scheme_response_set_content_type(answer.get(), response.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  const std::string origin(response.allow_origin);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin.c_str());
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

// ---- the application ------------------------------------------------------------

class Application;

// The application's one window: header bar, menu, web view, and the window
// operations the drag-region script asks for.
class MainWindow final : public bridge::WindowModule {
 public:
  MainWindow(Application& app, const WindowSettings& settings, WebKitWebContext* web_context);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  void start_dragging() override;
  void toggle_maximize() override;

  void close() { gtk_window_close(window_); }
  GtkWindow* window() const { return window_; }

 private:
  void build_menu(const Menu& menu);
  void add_menu_items(GtkWidget* menu, const std::vector<MenuItem>& items);
  void perform(MenuAction action);
  void show_about();
  void paint_title_bar(bridge::Rgb background);

  static gboolean on_call(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                          gpointer self);
  static gboolean on_colour(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer self);
  static gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean on_release(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static void on_activation(GObject*, GParamSpec*, gpointer self);
  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer);
  static void on_destroy(GtkWidget*, gpointer self);

  Application& app_;
  std::string label_;
  GtkWindow* window_ = nullptr;  // owned by the toolkit until destroyed
  WebKitWebView* web_view_ = nullptr;
  GtkWidget* header_bar_ = nullptr;
  Owned<WebKitUserContentManager> content_;
  Owned<GtkCssProvider> title_bar_style_;
  Owned<GtkAccelGroup> shortcuts_;
  std::vector<std::unique_ptr<Connection>> connections_;
  bool full_screen_ = false;
  bool primary_down_ = false;
  guint32 primary_press_time_ = GDK_CURRENT_TIME;
  bool swallow_release_ = false;
  gint64 activated_at_ = 0;        // monotonic time the window last became active
  bool pressed_since_activation_ = true;
  bool destroyed_ = false;
};

class Application {
 public:
  Application(const ShellSetup& setup, const AppContext& context)
      : setup_(setup),
        context_(context),
        assets_(context.assets),
        bridge_(context.run_token, bridge::main_window_permissions(), setup.command_handler) {}

  int run();

  const ShellSetup& setup() const { return setup_; }
  const AppContext& context() const { return context_; }
  const bridge::Bridge& bridge() const { return bridge_; }
  GdkPixbuf* icon() const { return icon_.get(); }
  void window_destroyed();

 private:
  static gboolean on_ready(gpointer self);
  void create_windows();

  const ShellSetup& setup_;
  const AppContext& context_;
  assets::AssetTable assets_;  // read by the scheme handler
  bridge::Bridge bridge_;
  Owned<WebKitWebContext> web_context_;
  Owned<GdkPixbuf> icon_;
  std::vector<std::unique_ptr<MainWindow>> windows_;
  int open_windows_ = 0;
};

// ---- MainWindow -----------------------------------------------------------------

MainWindow::MainWindow(Application& app, const WindowSettings& settings, WebKitWebContext* web_context)
    : app_(app), label_(settings.label) {
  const AppContext& context = app.context();

  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  if (window_ == nullptr) throw FatalError("Failed to setup app: the window could not be created");
  gtk_window_set_title(window_, settings.title.c_str());
  gtk_window_set_resizable(window_, settings.resizable ? TRUE : FALSE);
  if (app.icon() != nullptr) gtk_window_set_icon(window_, app.icon());

  // The title bar: no title, the window buttons, the menu button, painted in
  // the page's colour so that it reads as part of the page.
  header_bar_ = gtk_header_bar_new();
  gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(header_bar_), TRUE);
  gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(header_bar_), ":minimize,maximize,close");
  gtk_header_bar_set_custom_title(GTK_HEADER_BAR(header_bar_), gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0));
  gtk_style_context_add_class(gtk_widget_get_style_context(header_bar_), "korva-title-bar");
  gtk_window_set_titlebar(window_, header_bar_);
  title_bar_style_.reset(gtk_css_provider_new());
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(GTK_WIDGET(window_)),
                                            GTK_STYLE_PROVIDER(title_bar_style_.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  paint_title_bar(bridge::Rgb{0, 0, 0});
  build_menu(app.setup().menu);

  // The web view: scripts on, no developer tools, the bridge and the
  // drag-region script at document start in the top frame of app pages.
  content_.reset(webkit_user_content_manager_new());
  const std::string allowed = std::string(assets::kOrigin) + "/*";
  const char* const allow_list[] = {allowed.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(context.page_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(content_.get(), script);
  webkit_user_script_unref(script);
  const std::string call_handler(bridge::kCallHandler);
  const std::string colour_handler(bridge::kChromeHandler);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(), call_handler.c_str(),
                                                                         nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(),
                                                                         colour_handler.c_str(), nullptr);
  connections_.push_back(std::make_unique<Connection>(
      content_.get(), ("script-message-with-reply-received::" + call_handler).c_str(), G_CALLBACK(on_call), this));
  connections_.push_back(std::make_unique<Connection>(
      content_.get(), ("script-message-with-reply-received::" + colour_handler).c_str(), G_CALLBACK(on_colour),
      this));

  Owned<WebKitSettings> web_settings(webkit_settings_new());
  webkit_settings_set_enable_javascript(web_settings.get(), TRUE);
  webkit_settings_set_enable_developer_extras(web_settings.get(), FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(web_settings.get(), FALSE);
  webkit_settings_set_hardware_acceleration_policy(web_settings.get(), KORVA_ACCELERATION_POLICY);

  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context,
                                            "user-content-manager", content_.get(), "settings",
                                            web_settings.get(), nullptr));
  if (view == nullptr) throw FatalError("Failed to setup app: the web view could not be created");
  web_view_ = WEBKIT_WEB_VIEW(view);
  const GdkRGBA black{0, 0, 0, 1};
  webkit_web_view_set_background_color(web_view_, &black);
  gtk_container_add(GTK_CONTAINER(window_), view);

  connections_.push_back(std::make_unique<Connection>(view, "create", G_CALLBACK(on_create), this));
  connections_.push_back(std::make_unique<Connection>(view, "context-menu", G_CALLBACK(on_context_menu), this));
  connections_.push_back(
      std::make_unique<Connection>(window_, "notify::is-active", G_CALLBACK(on_activation), this));
  connections_.push_back(std::make_unique<Connection>(view, "button-press-event", G_CALLBACK(on_press), this));
  connections_.push_back(
      std::make_unique<Connection>(view, "button-release-event", G_CALLBACK(on_release), this));
  connections_.push_back(
      std::make_unique<Connection>(window_, "window-state-event", G_CALLBACK(on_window_state), this));
  connections_.push_back(std::make_unique<Connection>(window_, "destroy", G_CALLBACK(on_destroy), this));

  // The default size is that of the content: the title bar comes on top.
  gtk_window_set_default_size(window_, settings.width, settings.height);

  webkit_web_view_load_uri(web_view_, settings.url.c_str());
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_widget_grab_focus(view);
}

MainWindow::~MainWindow() {
  connections_.clear();
  if (!destroyed_ && window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(window_));
  if (title_bar_style_) {
    gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(),
                                                 GTK_STYLE_PROVIDER(title_bar_style_.get()));
  }
}

void MainWindow::build_menu(const Menu& menu) {
  shortcuts_.reset(gtk_accel_group_new());
  gtk_window_add_accel_group(window_, shortcuts_.get());

  GtkWidget* popup = gtk_menu_new();
  gtk_menu_set_accel_group(GTK_MENU(popup), shortcuts_.get());
  add_menu_items(popup, menu.head);
  if (!menu.head.empty()) gtk_menu_shell_append(GTK_MENU_SHELL(popup), gtk_separator_menu_item_new());
  for (const Submenu& submenu : menu.submenus) {
    GtkWidget* entry = gtk_menu_item_new_with_label(submenu.title.c_str());
    GtkWidget* items = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(items), shortcuts_.get());
    add_menu_items(items, submenu.items);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(entry), items);
    gtk_menu_shell_append(GTK_MENU_SHELL(popup), entry);
  }
  if (!menu.tail.empty()) gtk_menu_shell_append(GTK_MENU_SHELL(popup), gtk_separator_menu_item_new());
  add_menu_items(popup, menu.tail);
  gtk_widget_show_all(popup);

  GtkWidget* button = gtk_menu_button_new();
  gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
  gtk_widget_set_tooltip_text(button, "Menu");
  gtk_button_set_image(GTK_BUTTON(button), gtk_image_new_from_icon_name("open-menu-symbolic", GTK_ICON_SIZE_BUTTON));
  gtk_menu_button_set_popup(GTK_MENU_BUTTON(button), popup);
  gtk_widget_set_can_focus(button, FALSE);
  gtk_header_bar_pack_end(GTK_HEADER_BAR(header_bar_), button);
}

void MainWindow::add_menu_items(GtkWidget* menu, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    if (item.action == MenuAction::separator) {
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
      continue;
    }
    GtkWidget* entry = gtk_menu_item_new_with_label(item.label.c_str());
    g_object_set_data(G_OBJECT(entry), "korva-action", GINT_TO_POINTER(static_cast<int>(item.action) + 1));
    g_signal_connect(entry, "activate", G_CALLBACK(+[](GtkMenuItem* activated, gpointer self) {
                       const int action = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(activated), "korva-action"));
                       static_cast<MainWindow*>(self)->perform(static_cast<MenuAction>(action - 1));
                     }),
                     this);
    if (!item.shortcut.empty()) {
      guint key = 0;
      GdkModifierType modifiers{};
      gtk_accelerator_parse(item.shortcut.c_str(), &key, &modifiers);
      if (item.shortcut_shown_only) {
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(entry))), key, modifiers);
      } else {
        gtk_widget_add_accelerator(entry, "activate", shortcuts_.get(), key, modifiers, GTK_ACCEL_VISIBLE);
      }
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
  }
}

void MainWindow::perform(MenuAction action) {
  const auto edit = [this](const char* command) { webkit_web_view_execute_editing_command(web_view_, command); };
  switch (action) {
    case MenuAction::separator: break;
    case MenuAction::about: show_about(); break;
    case MenuAction::quit: gtk_main_quit(); break;
    case MenuAction::close_window: close(); break;
    case MenuAction::undo: edit(WEBKIT_EDITING_COMMAND_UNDO); break;
    case MenuAction::redo: edit(WEBKIT_EDITING_COMMAND_REDO); break;
    case MenuAction::cut: edit(WEBKIT_EDITING_COMMAND_CUT); break;
    case MenuAction::copy: edit(WEBKIT_EDITING_COMMAND_COPY); break;
    case MenuAction::paste: edit(WEBKIT_EDITING_COMMAND_PASTE); break;
    case MenuAction::select_all: edit(WEBKIT_EDITING_COMMAND_SELECT_ALL); break;
    case MenuAction::toggle_full_screen:
      if (full_screen_) {
        gtk_window_unfullscreen(window_);
      } else {
        gtk_window_fullscreen(window_);
      }
      break;
    case MenuAction::minimize: gtk_window_iconify(window_); break;
    case MenuAction::zoom: toggle_maximize(); break;
  }
}

void MainWindow::show_about() {
  const AppContext& context = app_.context();
  GtkWidget* dialog = gtk_about_dialog_new();
  GtkAboutDialog* about = GTK_ABOUT_DIALOG(dialog);
  gtk_about_dialog_set_program_name(about, context.product_name.c_str());
  gtk_about_dialog_set_version(about, context.version.c_str());
  if (app_.icon() != nullptr) gtk_about_dialog_set_logo(about, app_.icon());
  gtk_window_set_transient_for(GTK_WINDOW(dialog), window_);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

void MainWindow::paint_title_bar(bridge::Rgb background) {
  const std::string colour = bridge::to_hex(background);
  const char* text = bridge::prefers_dark_text(background) ? "#111111" : "#f0f0f0";
  const std::string css = ".korva-title-bar { background: " + colour + "; background-image: none; color: " + text +
                          "; border-bottom-color: " + colour + "; box-shadow: none; }\n" +
                          ".korva-title-bar button { color: " + text + "; }\n";
  gtk_css_provider_load_from_data(title_bar_style_.get(), css.c_str(), static_cast<gssize>(css.size()), nullptr);
}

void MainWindow::start_dragging() {
  // The call arrives just after the press that asked for it; a press already
  // released must not start a move that would follow the pointer.
  if (!primary_down_ || destroyed_) return;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window_)));
  gint x = 0;
  gint y = 0;
  gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
  gtk_window_begin_move_drag(window_, GDK_BUTTON_PRIMARY, x, y, primary_press_time_);
}

void MainWindow::toggle_maximize() {
  if (destroyed_) return;
  if (gtk_window_is_maximized(window_)) {
    gtk_window_unmaximize(window_);
  } else {
    gtk_window_maximize(window_);
  }
}

gboolean MainWindow::on_call(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  ScriptReply answer(reply, jsc_value_get_context(value));
  const char* uri = webkit_web_view_get_uri(window->web_view_);
  const std::string_view page_uri = uri != nullptr ? uri : "";
  std::string message;
  if (jsc_value_is_string(value)) {
    GText text(jsc_value_to_string(value));
    message.assign(text.get());
  } else if (jsc_value_is_array(value)) {
    // [text, byte string]: a call whose byte array travels raw (bridge/envelope.hpp).
    Owned<JSCValue> text(jsc_value_object_get_property_at_index(value, 0));
    Owned<JSCValue> packed(jsc_value_object_get_property_at_index(value, 1));
    if (jsc_value_is_string(text.get()) && jsc_value_is_string(packed.get())) {
      GText header_and_args(jsc_value_to_string(text.get()));
      // As bytes with their length: the string holds NUL characters.
      GBytes* utf8 = jsc_value_to_string_as_bytes(packed.get());
      gsize length = 0;
      const auto* data = static_cast<const char*>(g_bytes_get_data(utf8, &length));
      auto bytes = bridge::bytes_from_byte_string(std::string_view(data != nullptr ? data : "", length));
      g_bytes_unref(utf8);
      if (bytes) {
        window->app_.bridge().on_message(header_and_args.get(), *bytes, window->label_, page_uri, *window, answer);
        return TRUE;
      }
    }
  }
  window->app_.bridge().on_message(std::move(message), window->label_, page_uri, *window, answer);
  return TRUE;
}

gboolean MainWindow::on_colour(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  ScriptReply answer(reply, jsc_value_get_context(value));
  answer.resolve("null");
  if (!jsc_value_is_string(value)) return TRUE;
  GText text(jsc_value_to_string(value));
  const auto report = bridge::decode_colour_report(text.get());
  const char* uri = webkit_web_view_get_uri(window->web_view_);
  if (!report || !bridge::sender_admitted(bridge::Sender{window->label_, uri != nullptr ? uri : "", report->token},
                                          window->app_.bridge().run_token())) {
    return TRUE;
  }
  window->paint_title_bar(report->colour);
  const GdkRGBA background{report->colour.red / 255.0, report->colour.green / 255.0, report->colour.blue / 255.0, 1};
  webkit_web_view_set_background_color(window->web_view_, &background);
  return TRUE;
}

gboolean MainWindow::on_press(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  // A click on an inactive window only activates it; the page never sees it.
  // A window manager that focuses on click activates the window just before
  // it hands on the very press that asked for it, so the first press that
  // follows an activation at once counts as that click too.
  constexpr gint64 kActivatingPressMicroseconds = 150'000;
  const bool first_press = !window->pressed_since_activation_;
  window->pressed_since_activation_ = true;
  if (!gtk_window_is_active(window->window_) ||
      (first_press && g_get_monotonic_time() - window->activated_at_ < kActivatingPressMicroseconds)) {
    gtk_window_present_with_time(window->window_, event->time);
    window->swallow_release_ = true;
    return TRUE;
  }
  if (event->button == GDK_BUTTON_PRIMARY && event->type == GDK_BUTTON_PRESS) {
    window->primary_down_ = true;
    window->primary_press_time_ = event->time;
  }
  return FALSE;
}

gboolean MainWindow::on_release(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  if (event->button == GDK_BUTTON_PRIMARY) window->primary_down_ = false;
  if (window->swallow_release_) {
    window->swallow_release_ = false;
    return TRUE;
  }
  return FALSE;
}

gboolean MainWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  static_cast<MainWindow*>(self)->full_screen_ = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  // A move started by the drag script ends with the button up, wherever it is released.
  static_cast<MainWindow*>(self)->primary_down_ = false;
  return FALSE;
}

void MainWindow::on_activation(GObject*, GParamSpec*, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  if (!gtk_window_is_active(window->window_)) return;
  window->activated_at_ = g_get_monotonic_time();
  window->pressed_since_activation_ = false;
}

gboolean MainWindow::on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                     gpointer) {
  // The pages are the application's interface, not documents: no browser
  // menu (its "open in new window" and "download linked file" would act
  // outside the application's own commands).
  return TRUE;
}

GtkWidget* MainWindow::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  // No second window is ever opened: a link to a new window opens nothing.
  return nullptr;
}

void MainWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  window->destroyed_ = true;
  window->app_.window_destroyed();
}

// ---- Application ------------------------------------------------------------------

int Application::run() {
  const std::string name = context_.identifier;
  // The window's class is then "korva", "Korva": the desktop entry matches
  // the second (StartupWMClass).
  g_set_prgname(name.c_str());
  g_set_application_name(context_.product_name.c_str());

  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    throw FatalError(std::string("error while running the application: cannot open display ") +
                     (display != nullptr && *display != '\0' ? display : "(DISPLAY is not set)"));
  }

  if (!context_.window_icon_rgba.empty() && context_.window_icon_size > 0) {
    icon_.reset(gdk_pixbuf_new_from_data(context_.window_icon_rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                         context_.window_icon_size, context_.window_icon_size,
                                         context_.window_icon_size * 4, nullptr, nullptr));
  }

  // Website data (local storage: the theme) persists under the user's folders.
  GText data_dir(g_build_filename(g_get_user_data_dir(), name.c_str(), nullptr));
  GText cache_dir(g_build_filename(g_get_user_cache_dir(), name.c_str(), nullptr));
  Owned<WebKitWebsiteDataManager> data(WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(
      WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data_dir.get(), "base-cache-directory",
      cache_dir.get(), nullptr)));
  web_context_.reset(webkit_web_context_new_with_website_data_manager(data.get()));
  const std::string scheme(assets::kScheme);
  webkit_web_context_register_uri_scheme(web_context_.get(), scheme.c_str(), answer_scheme_request,
                                         &assets_, nullptr);

  g_idle_add_full(G_PRIORITY_DEFAULT, on_ready, this, nullptr);
  gtk_main();
  windows_.clear();
  return 0;
}

gboolean Application::on_ready(gpointer self) {
  static_cast<Application*>(self)->create_windows();
  return G_SOURCE_REMOVE;
}

void Application::create_windows() {
  try {
    for (const WindowSettings& settings : context_.windows) {
      windows_.push_back(std::make_unique<MainWindow>(*this, settings, web_context_.get()));
      ++open_windows_;
    }
  } catch (const FatalError& error) {
    g_printerr("%s\n", error.what());
    std::exit(101);
  }
}

void Application::window_destroyed() {
  // With no window left the application ends; it never vetoes.
  if (--open_windows_ == 0) gtk_main_quit();
}

}  // namespace

int run(const ShellSetup& setup, const AppContext& context) {
  Application application(setup, context);
  return application.run();
}

}  // namespace korva::shell::gtk
