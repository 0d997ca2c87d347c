#include "commands/platform.hpp"

#include "commands/downloads_folder.hpp"
#include "commands/planned_wallpaper.hpp"
#include "commands/screen_info.hpp"
#include "pixels/uploads.hpp"

namespace korva::commands {

SystemWays linux_ways() {
  return SystemWays{
      .picture_road = linux_picture_road,
      .downloads_in = linux_downloads_folder,
      .file_shower = linux_file_shower,
      .keeps_dark_style_picture = linux_keeps_dark_style_picture,
      .spreading = linux_spreading,
      .repaints_every_monitor = linux_repaints_every_monitor,
  };
}

SystemWays macos_ways() {
  return SystemWays{
      .picture_road = macos_picture_road,
      .downloads_in = home_downloads_folder,
      .file_shower = macos_file_shower,
      .keeps_dark_style_picture = [] { return false; },
      // The AppleScript road sets one picture on every desktop.
      .spreading = [] { return screens::Spreading::single; },
      .repaints_every_monitor = [] { return false; },
  };
}

const SystemWays& this_system() {
#ifdef __linux__
  static const SystemWays ways = linux_ways();
#else
  static const SystemWays ways = macos_ways();
#endif
  return ways;
}

Platform platform() {
  Platform platform{this_system().picture_road(), nullptr, desktop_keeps_dark_style_picture,
                    this_system().file_shower(),
                    [](std::string_view picture) { return pixels::page_pictures().take(picture); }};
  platform.spreading = desktop_spreading;
  platform.repaints_every_monitor = desktop_repaints_every_monitor;
  platform.keep_file = [] { return keep::users_keep_file(system::Environment::of_process()); };
  platform.now = utc_now;
  return platform;
}

std::optional<keep::KeepFile> store_of(const Platform& platform) {
  if (!platform.keep_file) return std::nullopt;
  auto file = platform.keep_file();
  if (!file.ok()) return std::nullopt;
  return std::move(file.value());
}

}  // namespace korva::commands
