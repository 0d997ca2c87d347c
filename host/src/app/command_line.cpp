#include "app/command_line.hpp"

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
#include "offscreen/gtk/renderer.hpp"
#include "shell/gtk/monitors.hpp"

namespace korva::app {
namespace {

// The largest monitor's size as the application's screen_info tells it, for
// the command line: the display is opened first, as the painting opens it.
std::optional<shell::PixelSize> command_line_screen() {
  if (!offscreen::gtk::open_command_line_display()) return std::nullopt;
  return shell::gtk::display_monitors()->largest_monitor();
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
  cli::Services services = command_line_services(
      [](std::span<const offscreen::RenderJob> jobs) {
        return offscreen::gtk::render_pictures(assets::embedded_assets(), jobs);
      },
      command_line_screen, std::cout, std::cerr);
  const int status = cli::execute(command, services);
  std::cout.flush();
  return status;
}

}  // namespace korva::app
