// Sets the desktop picture of the session this runs in to the file named by
// the one argument, as set_wallpaper does; prints the file the desktop shows,
// or the error text and exits 1. For tests against real desktop tools.
#include <cstdio>

#include "desktop/picture.hpp"
#include "system/environment.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PICTURE\n", argv[0]);
    return 2;
  }
  const auto outcome =
      korva::desktop::set_desktop_picture(argv[1], korva::system::Environment::of_process());
  if (!outcome.applied) {
    std::fprintf(stderr, "%s\n", outcome.error.c_str());
    return 1;
  }
  std::printf("%s\n", outcome.shown_path.c_str());
  return 0;
}
