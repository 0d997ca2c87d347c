#include "shell/gtk/gtk_shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/bridge.hpp"
#include "ownership/glib.hpp"
#include "shell/gtk/actions.hpp"
#include "shell/gtk/dialogs.hpp"
#include "shell/gtk/icons.hpp"
#include "shell/gtk/painting.hpp"
#include "shell/gtk/scheme.hpp"
#include "shell/gtk/shutdown.hpp"
#include "shell/gtk/switch_action.hpp"
#include "shell/gtk/window.hpp"

namespace korva::shell::gtk {

using ownership::Connection;
using ownership::GText;
using ownership::Owned;

namespace {

// `menu` without the check items that have no model.
Menu shown_menu(Menu menu, const std::map<MenuAction, MenuSwitch>& switches) {
  const auto unmodelled = [&](const MenuItem& item) {
    return item.kind == MenuItemKind::check && !switches.contains(item.action);
  };
  std::erase_if(menu.head, unmodelled);
  for (Submenu& submenu : menu.submenus) std::erase_if(submenu.items, unmodelled);
  std::erase_if(menu.tail, unmodelled);
  return menu;
}

// The toolkit, the application's identity on the session bus, its actions
// (About, Quit, the check items) and the shortcuts' keys, the web context with
// the private scheme, the windows; the process's one event loop.
//
// One instance per session: the first process to own the application id on
// the session bus is the primary one and makes the windows; a later launch
// hands its activation to it (which brings the window forward) and ends with
// status 0. Without a session bus every launch is a primary one.
class Application {
 public:
  Application(const ShellSetup& setup, const AppContext& context)
      : setup_(setup),
        context_(context),
        menu_(shown_menu(setup.menu, setup.switches)),
        assets_(context.assets),
        bridge_(context.run_token, bridge::main_window_permissions(), setup.command_handler) {}

  int run();

 private:
  static void on_startup(GApplication*, gpointer self);
  static void on_activate(GApplication*, gpointer self);
  void start_up();
  void activate();
  void add_actions();
  void perform(MenuAction action);
  void refresh_switches();
  GtkWindow* front_window() const;
  void create_windows();
  void window_destroyed();
  void quit();

  const ShellSetup& setup_;
  const AppContext& context_;
  const Menu menu_;
  assets::AssetTable assets_;  // read by the scheme handler
  bridge::Bridge bridge_;
  Owned<GtkApplication> application_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::unique_ptr<ActionGroup> actions_;
  std::vector<std::unique_ptr<SwitchAction>> switches_;
  Owned<WebKitWebContext> web_context_;
  std::vector<std::unique_ptr<MainWindow>> windows_;
  int open_windows_ = 0;
  bool started_ = false;  // this process is the primary instance
  // A failure while the windows were being made; the loop then ends at once.
  std::optional<FatalError> start_failure_;
};

int Application::run() {
  // The window is known by the application id, as the desktop entry names
  // it: the program name is the Wayland app_id and, with the program class,
  // the X11 WM_CLASS (the class is what StartupWMClass matches).
  g_set_prgname(context_.application_id.c_str());
  g_set_application_name(context_.product_name.c_str());

  // The display first: the toolkit's own start-up would end the process with
  // a status of its own when there is none.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    throw FatalError(std::string("error while running the application: cannot open display ") +
                     (display != nullptr && *display != '\0' ? display : "(DISPLAY is not set)"));
  }
  // (Set once the toolkit is up: its start-up derives one from the program
  // name, capitalised.)
  gdk_set_program_class(context_.application_id.c_str());

  application_.reset(
      gtk_application_new(context_.application_id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
  connections_.push_back(
      std::make_unique<Connection>(application_.get(), "startup", G_CALLBACK(on_startup), this));
  connections_.push_back(
      std::make_unique<Connection>(application_.get(), "activate", G_CALLBACK(on_activate), this));

  // No arguments reach the toolkit: the command line is Korva's own.
  const int status = g_application_run(G_APPLICATION(application_.get()), 0, nullptr);

  if (started_ && setup_.loop_ended) setup_.loop_ended();
  windows_.clear();
  switches_.clear();
  actions_.reset();
  connections_.clear();
  application_.reset();
  // What the pages stored (the theme) is written when the network process
  // ends, which releasing the web context asks of it.
  if (web_context_) {
    web_context_.reset();
    wait_for_web_processes(std::chrono::seconds(2));
  }
  if (start_failure_) throw *start_failure_;
  return status;
}

void Application::on_startup(GApplication*, gpointer self) {
  static_cast<Application*>(self)->start_up();
}

void Application::on_activate(GApplication*, gpointer self) {
  static_cast<Application*>(self)->activate();
}

void Application::start_up() {
  started_ = true;
  const std::string& name = context_.identifier;
  use_application_icon(name);
  add_actions();

  // Website data (local storage: the theme) persists under the user's folders.
  GText data_dir(g_build_filename(g_get_user_data_dir(), name.c_str(), nullptr));
  GText cache_dir(g_build_filename(g_get_user_cache_dir(), name.c_str(), nullptr));
  Owned<WebKitWebsiteDataManager> data(WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data_dir.get(),
                   "base-cache-directory", cache_dir.get(), nullptr)));
  prepare_painting_environment();
  web_context_.reset(webkit_web_context_new_with_website_data_manager(data.get()));
  register_asset_scheme(web_context_.get(), assets_);
  if (setup_.loop_started) setup_.loop_started(assets_);
}

void Application::add_actions() {
  GActionMap* map = G_ACTION_MAP(application_.get());
  actions_ = std::make_unique<ActionGroup>(map, ActionScope::application, menu_,
                                           [this](MenuAction action) { perform(action); });
  // The check items, each with its model (shown_menu left out the others).
  const auto add_switches = [&](const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
      if (item.kind != MenuItemKind::check) continue;
      switches_.push_back(std::make_unique<SwitchAction>(map, item.action, item.label,
                                                         setup_.switches.at(item.action),
                                                         [this] { return front_window(); }));
    }
  };
  add_switches(menu_.head);
  for (const Submenu& submenu : menu_.submenus) add_switches(submenu.items);
  add_switches(menu_.tail);
  bind_shortcuts(application_.get());
}

void Application::perform(MenuAction action) {
  switch (action) {
    case MenuAction::about:
      show_about(front_window(), context_);
      break;
    case MenuAction::quit:
      quit();
      break;
    default:
      break;  // the window's (window.cpp), or a check item's (switch_action.hpp)
  }
}

void Application::refresh_switches() {
  for (const auto& check : switches_) check->refresh();
}

GtkWindow* Application::front_window() const {
  if (GtkWindow* active = gtk_application_get_active_window(application_.get())) return active;
  return open_windows_ > 0 ? windows_.front()->window() : nullptr;
}

void Application::activate() {
  // The first activation makes the windows; a later one (another launch)
  // brings the main window forward.
  if (windows_.empty()) {
    create_windows();
  } else if (open_windows_ > 0) {
    gtk_window_present(windows_.front()->window());
  }
}

void Application::create_windows() {
  try {
    for (const WindowSettings& settings : context_.windows) {
      windows_.push_back(std::make_unique<MainWindow>(
          settings, WindowServices{context_, application_.get(), menu_,
                                   [this] { refresh_switches(); }, setup_.unheard_answer, bridge_,
                                   web_context_.get(), [this] { window_destroyed(); }}));
      ++open_windows_;
    }
  } catch (const FatalError& error) {
    // The loop ends, the application is taken down as after its last window,
    // and run() reports the failure.
    start_failure_ = error;
    quit();
  }
}

void Application::window_destroyed() {
  // With no window left the application ends; it never vetoes.
  if (--open_windows_ == 0) quit();
}

void Application::quit() { g_application_quit(G_APPLICATION(application_.get())); }

}  // namespace

int run(const ShellSetup& setup, const AppContext& context) {
  Application application(setup, context);
  return application.run();
}

}  // namespace korva::shell::gtk
