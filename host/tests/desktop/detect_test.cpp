/*
 * Checks detect_desktop against a table of environments and the Desktop value expected from them.
 * A row's pairs are copied into an Environment by environment_of, detection runs on it, and a
 * mismatch prints the row's label. Together the rows pin a precedence: a known name in
 * XDG_CURRENT_DESKTOP outranks DESKTOP_SESSION, KDE_FULL_SESSION outranks SWAYSOCK, and DISPLAY
 * gives x11 where no known desktop is named and nothing points to Wayland.
 */
#include "desktop/detect.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korva::desktop {
namespace {

using system::Environment;

// One table row. The pairs are set in the order they are listed, and an empty list is valid.
struct DetectionCase {
  const char* label;
  std::vector<std::pair<const std::string, std::string>> variables;
  Desktop expected;
};

// Starts from a new Environment for each row, so nothing set for one row can reach the next.
Environment environment_of(const DetectionCase& c) {
  Environment env;
  for (const auto& [name, value] : c.variables) env.set(name, value);
  return env;
}

TEST(DesktopDetection, EnvironmentInMethodOut) {
  // XDG_CURRENT_DESKTOP is a colon-separated list read from the left: "XFCE:GNOME" gives xfce
  // because the first known entry decides, while "pop:GNOME" passes over the unknown entry and
  // gives gnome. Entries are compared whole and without regard to case, so "GNOMEish:KDEx" matches
  // nothing. A variable set to the empty text counts as absent, and a new rule for precedence
  // needs a row that sets both variables at once.
  const std::vector<DetectionCase> cases = {
      {"GNOME", {{"XDG_CURRENT_DESKTOP", "GNOME"}}, Desktop::gnome},
      {"Ubuntu's list", {{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}, Desktop::gnome},
      {"Unity", {{"XDG_CURRENT_DESKTOP", "Unity:Unity7:ubuntu"}}, Desktop::gnome},
      {"Budgie", {{"XDG_CURRENT_DESKTOP", "Budgie:GNOME"}}, Desktop::gnome},
      {"Pantheon", {{"XDG_CURRENT_DESKTOP", "Pantheon"}}, Desktop::gnome},
      {"GNOME Classic", {{"XDG_CURRENT_DESKTOP", "GNOME-Classic:GNOME"}}, Desktop::gnome},
      {"unknown entry before a known one", {{"XDG_CURRENT_DESKTOP", "pop:GNOME"}},
       Desktop::gnome},
      {"Cinnamon", {{"XDG_CURRENT_DESKTOP", "X-Cinnamon"}}, Desktop::cinnamon},
      {"MATE", {{"XDG_CURRENT_DESKTOP", "MATE"}}, Desktop::mate},
      {"XFCE", {{"XDG_CURRENT_DESKTOP", "XFCE"}}, Desktop::xfce},
      {"KDE", {{"XDG_CURRENT_DESKTOP", "KDE"}}, Desktop::kde},
      {"sway", {{"XDG_CURRENT_DESKTOP", "sway"}}, Desktop::sway},
      {"LXQt", {{"XDG_CURRENT_DESKTOP", "LXQt"}}, Desktop::lxqt},
      {"LXDE", {{"XDG_CURRENT_DESKTOP", "LXDE"}}, Desktop::lxde},
      {"case does not matter", {{"XDG_CURRENT_DESKTOP", "gNoMe"}}, Desktop::gnome},
      {"first known entry wins", {{"XDG_CURRENT_DESKTOP", "XFCE:GNOME"}}, Desktop::xfce},
      {"a whole entry, not a part", {{"XDG_CURRENT_DESKTOP", "GNOMEish:KDEx"}},
       Desktop::unknown},
      {"empty entries are skipped", {{"XDG_CURRENT_DESKTOP", "::KDE:"}}, Desktop::kde},
      {"the list before DESKTOP_SESSION",
       {{"XDG_CURRENT_DESKTOP", "MATE"}, {"DESKTOP_SESSION", "plasma"}}, Desktop::mate},
      {"DESKTOP_SESSION gnome", {{"DESKTOP_SESSION", "gnome"}}, Desktop::gnome},
      {"DESKTOP_SESSION ubuntu-wayland", {{"DESKTOP_SESSION", "ubuntu-wayland"}},
       Desktop::gnome},
      {"DESKTOP_SESSION plasma", {{"DESKTOP_SESSION", "plasma"}}, Desktop::kde},
      {"DESKTOP_SESSION as a session file's path",
       {{"DESKTOP_SESSION", "/usr/share/xsessions/plasma"}}, Desktop::kde},
      {"DESKTOP_SESSION xubuntu", {{"DESKTOP_SESSION", "xubuntu"}}, Desktop::xfce},
      {"DESKTOP_SESSION Lubuntu", {{"DESKTOP_SESSION", "Lubuntu"}}, Desktop::lxqt},
      {"DESKTOP_SESSION LXDE", {{"DESKTOP_SESSION", "LXDE"}}, Desktop::lxde},
      {"DESKTOP_SESSION cinnamon", {{"DESKTOP_SESSION", "cinnamon"}}, Desktop::cinnamon},
      {"unknown list, then DESKTOP_SESSION",
       {{"XDG_CURRENT_DESKTOP", "Hyprland"}, {"DESKTOP_SESSION", "mate"}}, Desktop::mate},
      {"KDE_FULL_SESSION", {{"KDE_FULL_SESSION", "true"}}, Desktop::kde},
      {"KDE_FULL_SESSION not true", {{"KDE_FULL_SESSION", "false"}}, Desktop::unknown},
      {"SWAYSOCK", {{"SWAYSOCK", "/run/user/1000/sway-ipc.sock"}}, Desktop::sway},
      {"empty SWAYSOCK", {{"SWAYSOCK", ""}}, Desktop::unknown},
      {"KDE_FULL_SESSION before SWAYSOCK", {{"KDE_FULL_SESSION", "true"}, {"SWAYSOCK", "/s"}},
       Desktop::kde},
      {"another X11 desktop", {{"XDG_CURRENT_DESKTOP", "i3"}, {"DISPLAY", ":0"}}, Desktop::x11},
      {"bare X11", {{"DISPLAY", ":1"}}, Desktop::x11},
      {"XWayland's DISPLAY is no X11 desktop",
       {{"XDG_CURRENT_DESKTOP", "Hyprland"}, {"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-1"}},
       Desktop::unknown},
      {"a Wayland session type", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}},
       Desktop::unknown},
      {"a known desktop also under X11", {{"XDG_CURRENT_DESKTOP", "KDE"}, {"DISPLAY", ":0"}},
       Desktop::kde},
      {"nothing at all", {}, Desktop::unknown},
      {"empty values", {{"XDG_CURRENT_DESKTOP", ""}, {"DESKTOP_SESSION", ""}, {"DISPLAY", ""}},
       Desktop::unknown},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all the rows that fail.
  for (const auto& c : cases) {
    EXPECT_EQ(detect_desktop(environment_of(c)), c.expected) << c.label;
  }
}

}  // namespace
}  // namespace korva::desktop
