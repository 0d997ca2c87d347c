#include "shell/gtk/gtk_shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/bridge.hpp"
#include "shell/gtk/gobject.hpp"
#include "shell/gtk/icons.hpp"
#include "shell/gtk/painting.hpp"
#include "shell/gtk/scheme.hpp"
#include "shell/gtk/shutdown.hpp"
#include "shell/gtk/window.hpp"

namespace korva::shell::gtk {
namespace {

// The toolkit, the web context with the private scheme, the windows; the
// process's one event loop.
class Application {
 public:
  Application(const ShellSetup& setup, const AppContext& context)
      : setup_(setup),
        context_(context),
        assets_(context.assets),
        bridge_(context.run_token, bridge::main_window_permissions(), setup.command_handler) {}

  int run();

 private:
  void window_destroyed();
  static gboolean on_ready(gpointer self);
  void create_windows();

  const ShellSetup& setup_;
  const AppContext& context_;
  assets::AssetTable assets_;  // read by the scheme handler
  bridge::Bridge bridge_;
  Owned<WebKitWebContext> web_context_;
  std::vector<std::unique_ptr<MainWindow>> windows_;
  int open_windows_ = 0;
  // A failure while the windows were being made; the loop then ends at once.
  std::optional<FatalError> start_failure_;
};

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

  use_application_icon(name);

  // Website data (local storage: the theme) persists under the user's folders.
  GText data_dir(g_build_filename(g_get_user_data_dir(), name.c_str(), nullptr));
  GText cache_dir(g_build_filename(g_get_user_cache_dir(), name.c_str(), nullptr));
  Owned<WebKitWebsiteDataManager> data(WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data_dir.get(),
                   "base-cache-directory", cache_dir.get(), nullptr)));
  prepare_painting_environment();
  web_context_.reset(webkit_web_context_new_with_website_data_manager(data.get()));
  register_asset_scheme(web_context_.get(), assets_);

  g_idle_add_full(G_PRIORITY_DEFAULT, on_ready, this, nullptr);
  if (setup_.loop_started) setup_.loop_started(assets_);
  gtk_main();
  if (setup_.loop_ended) setup_.loop_ended();
  windows_.clear();
  // What the pages stored (the theme) is written when the network process
  // ends, which releasing the web context asks of it.
  web_context_.reset();
  wait_for_web_processes(std::chrono::seconds(2));
  if (start_failure_) throw *start_failure_;
  return 0;
}

gboolean Application::on_ready(gpointer self) {
  static_cast<Application*>(self)->create_windows();
  return G_SOURCE_REMOVE;
}

void Application::create_windows() {
  try {
    for (const WindowSettings& settings : context_.windows) {
      windows_.push_back(std::make_unique<MainWindow>(
          settings,
          WindowServices{context_, setup_.menu, setup_.switches, bridge_, web_context_.get(),
                         [this] { window_destroyed(); }}));
      ++open_windows_;
    }
  } catch (const FatalError& error) {
    // The loop ends, the application is taken down as after its last window,
    // and run() reports the failure.
    start_failure_ = error;
    gtk_main_quit();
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
