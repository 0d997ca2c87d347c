#include "app/run.hpp"

#include <cstdio>
#include <optional>
#include <utility>

#include "app/commands_link.hpp"
#include "app/context.hpp"
#include "app/context_thread.hpp"
#include "app/daily_switch.hpp"
#include "shell/gtk/gtk_shell.hpp"
#include "shell/gtk/monitors.hpp"
#include "shell/menu.hpp"

namespace korva::app {

int run() {
  // 1. The shell's setup: the default menu and the application's commands,
  // which run on the runner's threads (the runner outlives the shell).
  CommandRunner runner;
  shell::Menu menu = shell::default_menu(kProductName);
  menu.head.push_back(shell::MenuItem{});  // a separator
  menu.head.push_back(daily_menu_item());
  const auto monitors = shell::gtk::display_monitors();
  const shell::ShellSetup setup{
      std::move(menu),
      application_commands(runner, *monitors),
      {{shell::MenuAction::daily_wallpaper, daily_switch(runner, *monitors)}}};

  // 2. The context, built on its own thread with an 8 MiB stack and joined.
  std::optional<shell::AppContext> context;
  run_on_thread(kContextStackBytes, [&context] { context = build_context(); });

  // 3-5. The application: event loop, menu, window module; then the window.
  int status = 101;
  try {
    status = shell::gtk::run(setup, *context);
  } catch (const shell::FatalError& error) {
    std::fprintf(stderr, "korva: %s\n", error.what());
  }
  // The window is gone: no desktop tool outlives it, and what was asked of
  // the commands ends before the process does.
  runner.finish();
  return status;
}

}  // namespace korva::app
