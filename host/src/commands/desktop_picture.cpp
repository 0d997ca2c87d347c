#include "commands/desktop_picture.hpp"

#include <utility>

#include "commands/macos_picture.hpp"
#include "commands/platform.hpp"
#include "commands/wallpapers_folder.hpp"
#include "desktop/picture.hpp"
#include "desktop/placement.hpp"
#include "system/environment.hpp"
#include "toolbox/text.hpp"

namespace korva::commands {
using toolbox::Failure;
using toolbox::lossy_utf8;
using toolbox::Status;
using toolbox::success;

namespace {

// The running desktop's own tool sets the picture; its failure text (which
// may quote paths and environment values as bytes) fails the command.
Status set_linux_desktop_picture(const DesktopPicture& picture) {
  const system::Environment env = system::Environment::of_process();
  desktop::PictureOutcome outcome;
  if (picture.placing == apply::Placing::every) {
    outcome = desktop::set_desktop_picture(desktop::PictureFiles{picture.path, picture.dark_path}, env);
  } else {
    desktop::Placement placement;
    placement.kind = picture.placing == apply::Placing::span ? desktop::Placement::Kind::span
                                                             : desktop::Placement::Kind::each;
    placement.light = picture.path;
    placement.dark = picture.dark_path;
    for (const MonitorPicture& monitor : picture.monitors) {
      placement.monitors.push_back(
          desktop::MonitorFile{monitor.monitor, monitor.layout, monitor.path, monitor.dark_path});
    }
    outcome = desktop::set_desktop_picture(placement, env);
  }
  if (outcome.applied) return success();
  return Failure{lossy_utf8(outcome.error)};
}

}  // namespace

PictureRoad linux_picture_road() {
  return PictureRoad{
      .folder = [] { return linux_wallpapers_folder(system::Environment::of_process()); },
      .make_folder = make_private_wallpapers_folder,
      .set = set_linux_desktop_picture,
      .shown = [] { return desktop::shown_pictures(system::Environment::of_process()); },
  };
}

PictureRoad macos_picture_road() {
  return PictureRoad{
      .folder = [] { return toolbox::Result<std::string>(macos_wallpapers_folder()); },
      .make_folder = make_shared_wallpapers_folder,
      .set = set_macos_desktop_picture,
      .shown = nullptr,
  };
}

PictureRoad platform_picture_road() { return this_system().picture_road(); }

PictureRoad road_with_setter(DesktopPictureSetter set) {
  PictureRoad road = platform_picture_road();
  road.set = std::move(set);
  road.shown = nullptr;
  return road;
}

}  // namespace korva::commands
