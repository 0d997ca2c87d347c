#include "app/run.hpp"

#include <cstdio>
#include <optional>
#include <utility>

#include "app/commands_link.hpp"
#include "app/context.hpp"
#include "app/context_thread.hpp"
#include "shell/gtk/gtk_shell.hpp"
#include "shell/menu.hpp"

namespace korva::app {

int run() {
  // 1. The shell's setup: the default menu and the application's commands,
  // which run on the runner's threads (the runner outlives the shell).
  CommandRunner runner;
  const shell::ShellSetup setup{shell::default_menu(kProductName), application_commands(runner)};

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
