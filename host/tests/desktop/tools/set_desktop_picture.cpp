// Sets the desktop picture of the session this runs in as set_wallpaper
// does, for tests against real desktops:
//   korva_set_desktop_picture PICTURE [DARK_PICTURE]   the desktop's own way
//   korva_set_desktop_picture --portal PICTURE         the XDG desktop portal
//   korva_set_desktop_picture --keeps-dark             prints yes or no
// Prints the file the desktop shows (and the dark one), or the error text
// and exits 1. After the desktop's own way it tidies the picture's folder as
// set_wallpaper does: Korva's pictures there that the desktop no longer names go.
#include <cstdio>
#include <string>
#include <vector>

#include "commands/wallpapers_folder.hpp"
#include "desktop/picture.hpp"
#include "desktop/portal.hpp"
#include "system/environment.hpp"

int main(int argc, char** argv) {
  using korva::desktop::PictureFiles;
  const auto env = korva::system::Environment::of_process();
  const std::string first = argc > 1 ? argv[1] : "";
  if (argc == 2 && first == "--keeps-dark") {
    std::printf("%s\n", korva::desktop::keeps_dark_style_picture(env) ? "yes" : "no");
    return 0;
  }
  if (argc == 3 && first == "--portal") {
    const auto outcome = korva::desktop::set_picture_through_portal(argv[2], env);
    if (outcome.status != korva::desktop::PortalOutcome::Status::set) {
      std::fprintf(
          stderr, "%s\n",
          outcome.error.empty() ? "no portal with a Wallpaper interface" : outcome.error.c_str());
      return 1;
    }
    std::printf("%s\n", argv[2]);
    return 0;
  }
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s PICTURE [DARK_PICTURE] | --portal PICTURE | --keeps-dark\n",
                 argv[0]);
    return 2;
  }
  const auto outcome =
      korva::desktop::set_desktop_picture(PictureFiles{argv[1], argc == 3 ? argv[2] : ""}, env);
  if (!outcome.applied) {
    std::fprintf(stderr, "%s\n", outcome.error.c_str());
    return 1;
  }
  std::vector<std::string> written = {argv[1]};
  if (argc == 3) written.emplace_back(argv[2]);
  const std::string picture = argv[1];
  const auto slash = picture.rfind('/');
  korva::commands::tidy_after_setting(slash == std::string::npos ? "." : picture.substr(0, slash),
                                      written,
                                      [&] { return korva::desktop::shown_pictures(env); });
  std::printf("%s\n", outcome.shown_path.c_str());
  if (!outcome.shown_dark_path.empty()) std::printf("%s\n", outcome.shown_dark_path.c_str());
  return 0;
}
