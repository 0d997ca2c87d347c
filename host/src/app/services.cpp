#include "app/services.hpp"

#include <string>
#include <utility>
#include <vector>

#include "commands/desktop_picture.hpp"
#include "commands/screen_info.hpp"
#include "commands/wallpaper_commands.hpp"
#include "desktop/style.hpp"
#include "language/translate.hpp"
#include "system/environment.hpp"

namespace korva::app {
namespace {

toolbox::Result<std::vector<apply::Png>> paint(const Painter& painter,
                                               std::span<const apply::Painting> paintings) {
  std::vector<offscreen::RenderJob> jobs;
  jobs.reserve(paintings.size());
  for (const apply::Painting& painting : paintings) {
    const catalogue::Composition& c = painting.composition;
    jobs.push_back(offscreen::RenderJob{c.pattern, c.palette, c.seed, c.inverted,
                                        painting.size.width, painting.size.height});
  }
  offscreen::RenderOutcome outcome = painter(jobs);
  if (!outcome.ok()) return toolbox::Failure{std::move(outcome.error)};
  return std::move(outcome.pngs);
}

// The application's apply: set_wallpaper with the platform's desktop method,
// into the same folder under the same names, the dark picture of a pair
// beside the light one. The paths written, one per line.
toolbox::Result<std::string> set_picture(const apply::PictureFile& light,
                                         const apply::PictureFile* dark) {
  commands::WallpaperArguments arguments{light.png, light.file_name};
  if (dark != nullptr) arguments.dark = commands::DarkPicture{dark->png, dark->file_name};
  auto applied = commands::set_wallpaper(arguments, commands::platform_picture_road());
  if (!applied.ok())
    return toolbox::Failure{language::fill(
        language::tr("não foi possível definir o papel de parede: %s"), {applied.error()})};
  if (dark == nullptr) return applied;
  const std::string& light_path = applied.value();
  return light_path + "\n" + light_path.substr(0, light_path.rfind('/') + 1) + dark->file_name;
}

}  // namespace

apply::PictureServices picture_services(Painter painter, MeasureScreen screen_size) {
  return apply::PictureServices{
      .paint =
          [painter = std::move(painter)](std::span<const apply::Painting> paintings) {
            return paint(painter, paintings);
          },
      .set_picture = set_picture,
      .screen_size = std::move(screen_size),
      .desktop_keeps_dark_picture = commands::desktop_keeps_dark_style_picture,
  };
}

cli::Services command_line_services(Painter painter, MeasureScreen screen_size, std::ostream& out,
                                    std::ostream& err) {
  return cli::Services{
      .picture = picture_services(std::move(painter), std::move(screen_size)),
      .desktop_style =
          [] { return desktop::read_desktop_style(system::Environment::of_process()); },
      .today = daily::local_today,
      .out = out,
      .err = err,
  };
}

}  // namespace korva::app
