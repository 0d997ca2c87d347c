#include "app/command_line.hpp"

#include <iostream>
#include <string_view>
#include <vector>

#include "app/cli_services.hpp"
#include "app/run.hpp"
#include "assets/asset_service.hpp"
#include "cli/arguments.hpp"
#include "cli/execute.hpp"
#include "shell/gtk/hidden_render.hpp"
#include "shell/gtk/monitors.hpp"

namespace korva::app {

int main_entry(int argc, char** argv) {
  if (argc <= 1) return run();
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  auto parsed = cli::parse_command_line(arguments);
  if (const auto* error = std::get_if<cli::UsageError>(&parsed)) {
    std::cerr << "korva: " << error->message << "\n";
    return cli::kExitUsage;
  }
  const cli::Command& command = std::get<cli::Command>(parsed);
  if (std::holds_alternative<cli::StartApplication>(command)) return run();
  cli::Services services = make_services(
      [](std::span<const shell::RenderJob> jobs) {
        return shell::gtk::render_pictures(assets::embedded_assets(), jobs);
      },
      shell::gtk::largest_monitor_opening_display, std::cout, std::cerr);
  const int status = cli::execute(command, services);
  std::cout.flush();
  return status;
}

}  // namespace korva::app
