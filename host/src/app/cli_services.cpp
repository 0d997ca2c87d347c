#include "app/cli_services.hpp"

#include <utility>
#include <vector>

#include "commands/desktop_picture.hpp"
#include "commands/screen_info.hpp"
#include "commands/wallpaper_commands.hpp"
#include "daily/style.hpp"
#include "system/environment.hpp"

namespace korva::app {
namespace {

commands::Result<std::vector<cli::Png>> paint(const Painter& painter,
                                              std::span<const cli::RenderJob> jobs) {
  std::vector<shell::RenderJob> requests;
  requests.reserve(jobs.size());
  for (const cli::RenderJob& job : jobs) {
    const catalogue::Composition& c = job.composition;
    requests.push_back(shell::RenderJob{c.pattern, c.palette, c.seed, c.inverted, job.size.width,
                                        job.size.height});
  }
  shell::RenderOutcome outcome = painter(requests);
  if (!outcome.ok()) return commands::Failure{std::move(outcome.error)};
  return std::move(outcome.pngs);
}

// The application's apply: set_wallpaper with the platform's desktop method,
// into the same folder under the same names, the dark picture of a pair
// beside the light one. The paths written, one per line.
commands::Result<std::string> set_picture(const cli::PictureFile& light,
                                          const cli::PictureFile* dark) {
  commands::WallpaperArguments arguments{light.png, light.file_name};
  if (dark != nullptr) arguments.dark = commands::PictureFile{dark->png, dark->file_name};
  auto applied = commands::set_wallpaper(arguments, commands::platform_desktop_picture_setter());
  if (!applied.ok())
    return commands::Failure{"não foi possível definir o papel de parede: " + applied.error()};
  if (dark == nullptr) return applied;
  const std::string& light_path = applied.value();
  return light_path + "\n" + light_path.substr(0, light_path.rfind('/') + 1) + dark->file_name;
}

}  // namespace

cli::Services make_services(Painter painter, ScreenSize screen_size, std::ostream& out,
                            std::ostream& err) {
  return cli::Services{
      .render = [painter = std::move(painter)](
                    std::span<const cli::RenderJob> jobs) { return paint(painter, jobs); },
      .set_picture = set_picture,
      .screen_size =
          [screen_size = std::move(screen_size)] {
            std::optional<cli::Size> size;
            if (const auto monitor = screen_size ? screen_size() : std::nullopt)
              size = cli::Size{monitor->width, monitor->height};
            return size;
          },
      .desktop_keeps_dark_picture = commands::desktop_keeps_dark_style_picture,
      .desktop_style = [] { return daily::read_desktop_style(system::Environment::of_process()); },
      .today = daily::local_today,
      .out = out,
      .err = err,
  };
}

}  // namespace korva::app
