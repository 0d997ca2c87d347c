#include "app/command_line.hpp"

#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "app/run.hpp"
#include "app/services.hpp"
#include "assets/asset_service.hpp"
#include "cli/arguments.hpp"
#include "cli/execute.hpp"
#include "language/setup.hpp"
#include "language/translate.hpp"
#include "offscreen/gtk/renderer.hpp"
#include "shell/gtk/monitors.hpp"
#include "system/error_text.hpp"
#include "system/output_stream.hpp"

namespace korva::app {
namespace {

// The monitors as the application's screen_info tells them, for the command
// line: the display is opened first, as the painting opens it.
screens::Monitors command_line_monitors() {
  if (!offscreen::gtk::open_command_line_display()) return {};
  return shell::gtk::display_monitors()->monitors();
}

// Standard output written whole, or the command failed: what it printed (the
// list, the help, a path) is what it was for. A reader that went away (a
// closed pipe, where SIGPIPE is ignored) is the usual quiet end; any other
// failure (a full disk) is one line on standard error and status 1.
int finish_output(system::DescriptorStream& out, int status) {
  const int error = out.finish();
  if (error == 0) return status;
  if (error != EPIPE) {
    std::cerr << "korva: "
              << language::fill(language::tr("não foi possível escrever na saída padrão: %s"),
                                {system::system_error_text(error)})
              << "\n";
  }
  return status == 0 ? 1 : status;
}

}  // namespace

int main_entry(int argc, char** argv) {
  // Before any text is made, any thread or program started.
  language::set_up_process(language::catalogue_folder());
  if (argc <= 1) return run();
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  auto parsed = cli::parse_command_line(arguments);
  if (const auto* error = std::get_if<cli::UsageError>(&parsed)) {
    std::cerr << "korva: " << error->message << "\n";
    return cli::kExitUsage;
  }
  const cli::Command& command = std::get<cli::Command>(parsed);
  if (std::holds_alternative<cli::StartApplication>(command)) return run();
  system::DescriptorStream out(STDOUT_FILENO);
  cli::Services services = command_line_services(
      [](std::span<const offscreen::RenderJob> jobs) {
        return offscreen::gtk::render_pictures(assets::embedded_assets(), jobs);
      },
      command_line_monitors, out, std::cerr);
  return finish_output(out, cli::execute(command, services));
}

}  // namespace korva::app
