// Sets the desktop picture of the session this runs in as set_wallpaper
// does, for tests against real desktops:
//   korva_set_desktop_picture PICTURE [DARK_PICTURE]   the desktop's own way
//   korva_set_desktop_picture --each NAME[@X,Y,W,H]=PICTURE...
//                                                      each monitor its own (its place in
//                                                      the layout, for Plasma)
//   korva_set_desktop_picture --span PICTURE [DARK_PICTURE]
//                                                      one picture over the whole layout
//   korva_set_desktop_picture --portal PICTURE         the XDG desktop portal
//   korva_set_desktop_picture --keeps-dark             prints yes or no
//   korva_set_desktop_picture --spreading              prints apart, whole or single
// Prints the files the desktop shows (the dark one after the light one, each
// monitor's in turn), or the error text and exits 1. After the desktop's own
// way it tidies the pictures' folder as set_wallpaper does: Korva's pictures
// there that the desktop no longer names go.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "commands/wallpapers_folder.hpp"
#include "desktop/picture.hpp"
#include "desktop/placement.hpp"
#include "desktop/portal.hpp"
#include "system/environment.hpp"

namespace {

using korva::desktop::MonitorFile;
using korva::desktop::Placement;

int usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s PICTURE [DARK_PICTURE] | --each NAME[@X,Y,W,H]=PICTURE... | --span "
               "PICTURE [DARK_PICTURE] | --portal PICTURE | --keeps-dark | --spreading\n",
               program);
  return 2;
}

// "NAME=PICTURE" or "NAME@X,Y,W,H=PICTURE".
bool parse_monitor(std::string_view word, MonitorFile& monitor) {
  const auto equals = word.find('=');
  if (equals == std::string_view::npos || equals + 1 == word.size()) return false;
  monitor.light = std::string(word.substr(equals + 1));
  const std::string_view name = word.substr(0, equals);
  const auto at = name.find('@');
  monitor.monitor = std::string(name.substr(0, at));
  if (at == std::string_view::npos) return !monitor.monitor.empty();
  const std::string place(name.substr(at + 1));
  return std::sscanf(place.c_str(), "%d,%d,%d,%d", &monitor.layout.x, &monitor.layout.y,
                     &monitor.layout.width, &monitor.layout.height) == 4;
}

const char* spreading_name(korva::screens::Spreading spreading) {
  switch (spreading) {
    case korva::screens::Spreading::apart:
      return "apart";
    case korva::screens::Spreading::whole:
      return "whole";
    case korva::screens::Spreading::single:
      break;
  }
  return "single";
}

}  // namespace

int main(int argc, char** argv) {
  const auto env = korva::system::Environment::of_process();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage(argv[0]);
  const std::string& first = args[0];
  if (args.size() == 1 && first == "--keeps-dark") {
    std::printf("%s\n", korva::desktop::keeps_dark_style_picture(env) ? "yes" : "no");
    return 0;
  }
  if (args.size() == 1 && first == "--spreading") {
    std::printf("%s\n", spreading_name(korva::desktop::spreading(env)));
    return 0;
  }
  if (args.size() == 2 && first == "--portal") {
    const auto outcome = korva::desktop::set_picture_through_portal(args[1], env);
    if (outcome.status != korva::desktop::PortalOutcome::Status::set) {
      std::fprintf(
          stderr, "%s\n",
          outcome.error.empty() ? "no portal with a Wallpaper interface" : outcome.error.c_str());
      return 1;
    }
    std::printf("%s\n", args[1].c_str());
    return 0;
  }

  Placement placement;
  std::vector<std::string> written;
  if (first == "--each") {
    placement.kind = Placement::Kind::each;
    for (std::size_t i = 1; i < args.size(); ++i) {
      MonitorFile monitor;
      if (!parse_monitor(args[i], monitor)) return usage(argv[0]);
      written.push_back(monitor.light);
      placement.monitors.push_back(std::move(monitor));
    }
    if (placement.monitors.empty()) return usage(argv[0]);
  } else {
    const bool span = first == "--span";
    const std::vector<std::string> files(args.begin() + (span ? 1 : 0), args.end());
    if (files.empty() || files.size() > 2 || files[0].starts_with("--")) return usage(argv[0]);
    placement.kind = span ? Placement::Kind::span : Placement::Kind::every;
    placement.light = files[0];
    if (files.size() == 2) placement.dark = files[1];
    written = files;
  }

  const auto outcome = korva::desktop::set_desktop_picture(placement, env);
  if (!outcome.applied) {
    std::fprintf(stderr, "%s\n", outcome.error.c_str());
    return 1;
  }
  const std::string& picture = written.front();
  const auto slash = picture.rfind('/');
  korva::commands::tidy_after_setting(slash == std::string::npos ? "." : picture.substr(0, slash),
                                      written, [&] { return korva::desktop::shown_pictures(env); });
  if (!outcome.shown_path.empty()) std::printf("%s\n", outcome.shown_path.c_str());
  if (!outcome.shown_dark_path.empty()) std::printf("%s\n", outcome.shown_dark_path.c_str());
  for (const std::string& path : outcome.shown_monitor_paths) std::printf("%s\n", path.c_str());
  return 0;
}
