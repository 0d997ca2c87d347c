#include "app/run.hpp"

#include <cstdio>
#include <optional>
#include <utility>

#include "app/commands_link.hpp"
#include "app/context.hpp"
#include "app/context_thread.hpp"
#include "app/daily_switch.hpp"
#include "app/favourites_switch.hpp"
#include "commands/dispatch.hpp"
#include "offscreen/gtk/renderer.hpp"
#include "shell/gtk/gtk_shell.hpp"
#include "shell/gtk/monitors.hpp"
#include "shell/menu.hpp"

namespace korva::app {

int run() {
  // The shell's setup: the default menu with the daily items, the
  // application's commands, which run on the runner's threads (the runner
  // outlives the shell), and the renders the daily item asks for while the
  // loop runs.
  CommandRunner runner;
  shell::Menu menu = shell::default_menu(kProductName);
  menu.head.push_back(shell::MenuItem{});  // a separator
  menu.head.push_back(daily_menu_item());
  menu.head.push_back(favourites_menu_item());
  const auto monitors = shell::gtk::display_monitors();
  const shell::ShellSetup setup{
      .menu = std::move(menu),
      .command_handler = application_commands(runner, *monitors),
      .switches = {{shell::MenuAction::daily_wallpaper, daily_switch(runner, *monitors)},
                   {shell::MenuAction::daily_from_favourites, favourites_switch(runner)}},
      .loop_started = offscreen::gtk::begin_application_renders,
      .loop_ended = offscreen::gtk::end_application_renders,
      .unheard_answer = commands::unheard_answer,
  };

  // The context, built on its own thread with an 8 MiB stack and joined.
  std::optional<shell::AppContext> context;
  run_on_thread(kContextStackBytes, [&context] { context = build_context(); });

  // The application: toolkit, event loop, menu, the window; until it ends.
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
