#include "app/services.hpp"

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "commands/planned_wallpaper.hpp"
#include "commands/platform.hpp"
#include "commands/screen_info.hpp"
#include "daily/rule.hpp"
#include "desktop/style.hpp"
#include "keep/keep_file.hpp"
#include "language/translate.hpp"
#include "system/environment.hpp"

namespace korva::app {
namespace {

offscreen::RenderJob job_of(const apply::Painting& painting) {
  const catalogue::Composition& c = painting.composition;
  return offscreen::RenderJob{c.pattern,  c.palette,           c.seed,
                              c.inverted, painting.size.width, painting.size.height};
}

toolbox::Result<std::vector<apply::Png>> painted(offscreen::RenderOutcome outcome) {
  if (!outcome.ok()) return toolbox::Failure{std::move(outcome.error)};
  return std::move(outcome.pngs);
}

toolbox::Result<std::vector<apply::Png>> paint(const Painter& painter,
                                               std::span<const apply::Painting> paintings) {
  std::vector<offscreen::RenderJob> jobs;
  jobs.reserve(paintings.size());
  for (const apply::Painting& painting : paintings) jobs.push_back(job_of(painting));
  return painted(painter(jobs));
}

// One job per picture the plan hands over; the jobs of one canvas in a row,
// so that the hidden view paints each canvas once.
toolbox::Result<std::vector<apply::Png>> paint_plan(const Painter& painter,
                                                    const apply::Plan& plan) {
  std::vector<offscreen::RenderJob> jobs;
  for (const apply::Canvas& canvas : plan.canvases) {
    std::vector<offscreen::RenderPiece> pieces;
    for (const apply::Piece& piece : canvas.pieces) {
      const catalogue::Composition& c = piece.composition;
      pieces.push_back(offscreen::RenderPiece{c.pattern, c.palette, c.seed, c.inverted, piece.frame,
                                              piece.clip});
    }
    for (const apply::Handed& handed : canvas.handed) {
      offscreen::RenderJob job;
      job.width = canvas.size.width;
      job.height = canvas.size.height;
      job.pieces = pieces;
      job.area = handed.area;
      jobs.push_back(std::move(job));
    }
  }
  return painted(painter(jobs));
}

std::optional<keep::KeepFile> keep_file() {
  auto file = keep::users_keep_file(system::Environment::of_process());
  if (!file.ok()) return std::nullopt;
  return std::move(file.value());
}

keep::Kept kept() {
  const auto file = keep_file();
  if (!file) return {};
  auto read = file->read();
  if (!read.ok()) return {};
  if (!read.value().notice.empty()) std::cerr << "korva: " << read.value().notice << "\n";
  return std::move(read.value().kept);
}

// The application's apply: the plan's files written and set with the
// platform's road, kept in the store. The paths written, one per line.
toolbox::Result<std::string> set_plan(const MeasureMonitors& monitors, const apply::Plan& plan,
                                      std::vector<apply::Png> files, const keep::Applied& applied) {
  const std::optional<keep::KeepFile> keep = keep_file();
  const commands::PlannedApply apply{&plan, std::move(files),
                                     monitors ? monitors() : screens::Monitors{}, applied};
  auto outcome = commands::set_planned_wallpaper(apply, commands::this_system().picture_road(),
                                                 keep ? &*keep : nullptr, commands::utc_now());
  if (!outcome.ok())
    return toolbox::Failure{language::fill(
        language::tr("não foi possível definir o papel de parede: %s"), {outcome.error()})};
  if (!outcome.value().notice.empty()) std::cerr << "korva: " << outcome.value().notice << "\n";
  std::string paths;
  for (const std::string& path : outcome.value().paths) paths += (paths.empty() ? "" : "\n") + path;
  return paths;
}

}  // namespace

apply::PictureServices picture_services(Painter painter, MeasureMonitors monitors) {
  return apply::PictureServices{
      .paint =
          [painter](std::span<const apply::Painting> paintings) {
            return paint(painter, paintings);
          },
      .paint_plan = [painter](const apply::Plan& plan) { return paint_plan(painter, plan); },
      .set_plan =
          [monitors](const apply::Plan& plan, std::vector<apply::Png> files,
                     const keep::Applied& applied) {
            return set_plan(monitors, plan, std::move(files), applied);
          },
      .monitors = [monitors] { return monitors ? monitors() : screens::Monitors{}; },
      .spreading = commands::desktop_spreading,
      .repaints_every_monitor = commands::desktop_repaints_every_monitor,
      .kept = kept,
      .desktop_keeps_dark_picture = commands::desktop_keeps_dark_style_picture,
  };
}

cli::Services command_line_services(Painter painter, MeasureMonitors monitors, std::ostream& out,
                                    std::ostream& err) {
  return cli::Services{
      .picture = picture_services(std::move(painter), std::move(monitors)),
      .desktop_style =
          [] { return desktop::read_desktop_style(system::Environment::of_process()); },
      .today = daily::local_today,
      .keep_file = [] { return keep::users_keep_file(system::Environment::of_process()); },
      .now = commands::utc_now,
      .out = out,
      .err = err,
  };
}

}  // namespace korva::app
