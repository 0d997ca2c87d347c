#include "app/cli_services.hpp"

#include <utility>
#include <vector>

#include "commands/desktop_picture.hpp"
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
// into the same folder under the same names.
commands::Result<std::string> set_picture(const cli::PictureFile& light,
                                          const cli::PictureFile* dark) {
  (void)dark;  // the dark picture of a pair: see desktop_keeps_dark_picture
  const commands::WallpaperArguments arguments{light.png, light.file_name};
  auto applied = commands::set_wallpaper(arguments, commands::platform_desktop_picture_setter());
  if (!applied.ok())
    return commands::Failure{"não foi possível definir o papel de parede: " + applied.error()};
  return applied;
}

}  // namespace

cli::Services make_services(Painter painter, std::ostream& out, std::ostream& err) {
  return cli::Services{
      .render = [painter = std::move(painter)](
                    std::span<const cli::RenderJob> jobs) { return paint(painter, jobs); },
      .set_picture = set_picture,
      .screen_size = [] { return std::optional<cli::Size>(); },
      .desktop_keeps_dark_picture = [] { return false; },
      .desktop_style = [] { return daily::read_desktop_style(system::Environment::of_process()); },
      .today = daily::local_today,
      .out = out,
      .err = err,
  };
}

}  // namespace korva::app
