// Each desktop family's way of setting its picture, step by step, each
// effect read back where the desktop lets it be (the table in
// docs/architecture.md). picture.cpp chooses one by the detected desktop.
// Each takes the steps' runner and the files to show, and succeeds only when
// every step did (the runner holds the failure text otherwise).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/shown_file.hpp"
#include "desktop/tool_steps.hpp"
#include "screens/monitors.hpp"

namespace korva::desktop {

// A monitor's own picture on its way to the desktop (placement.hpp's
// MonitorFile, its file made absolute).
struct MonitorShown {
  std::string name;
  screens::Rect layout;
  ShownFile file;
};
using MonitorsShown = std::vector<MonitorShown>;

// What a family's settings name now: every file its picture settings hold
// (each monitor's, workspace's and style's, as each family keeps them), or
// nothing when its tool cannot tell (the caller then removes nothing).
using Named = std::optional<std::vector<std::string>>;

// gsettings_family.cpp: gsettings on each background schema.
inline constexpr std::string_view kGnomeSchema = "org.gnome.desktop.background";
inline constexpr std::string_view kCinnamonSchema = "org.cinnamon.desktop.background";
inline constexpr std::string_view kMateSchema = "org.mate.background";
// GNOME, Ubuntu, Unity, Budgie, Pantheon: picture-uri, picture-uri-dark
// where the schema has it, picture-options.
bool set_on_gnome(ToolSteps& steps, Shown& shown);
bool set_on_cinnamon(ToolSteps& steps, Shown& shown);
bool set_on_mate(ToolSteps& steps, Shown& shown);
// One picture over the whole layout: picture-options 'spanned'. After it,
// set_on_cinnamon and set_on_mate put a 'spanned' back to 'zoom' (GNOME sets
// 'zoom' every time).
bool span_on_gnome(ToolSteps& steps, Shown& shown);
bool span_on_cinnamon(ToolSteps& steps, Shown& shown);
bool span_on_mate(ToolSteps& steps, Shown& shown);
Named named_on_gnome(ToolSteps& steps);
Named named_on_cinnamon(ToolSteps& steps);
Named named_on_mate(ToolSteps& steps);
// Whether a `gsettings list-keys` listing holds picture-uri-dark.
[[nodiscard]] bool has_dark_key(std::string_view keys);

// xfce.cpp: xfconf-query on every monitor's and workspace's property.
bool set_on_xfce(ToolSteps& steps, Shown& shown);
// Each monitor's own: every workspace's property of /backdrop/screen*/monitor<NAME>/.
bool each_on_xfce(ToolSteps& steps, MonitorsShown& monitors);
Named named_on_xfce(ToolSteps& steps);

// kde.cpp: plasmashell's scripting over the session bus.
bool set_on_kde(ToolSteps& steps, Shown& shown);
// Each monitor's own: every desktop whose screen has the monitor's geometry.
bool each_on_kde(ToolSteps& steps, MonitorsShown& monitors);
Named named_on_kde(ToolSteps& steps);

// sway.cpp: swaymsg, confirmed by the swaybg it starts.
bool set_on_sway(ToolSteps& steps, Shown& shown);
// Each monitor's own: `swaymsg output NAME bg PATH fill`, confirmed by the
// swaybg that shows it.
bool each_on_sway(ToolSteps& steps, MonitorsShown& monitors);
Named named_on_sway(ToolSteps& steps);

// lxqt_lxde.cpp: pcmanfm-qt and pcmanfm, confirmed by their profiles.
bool set_on_lxqt(ToolSteps& steps, Shown& shown);
bool set_on_lxde(ToolSteps& steps, Shown& shown);
// One picture over the whole layout: pcmanfm-qt stretches it over every
// screen unless its profile shows the picture whole on each screen.
bool span_on_lxqt(ToolSteps& steps, Shown& shown);
// Whether a pcmanfm-qt profile shows the picture whole on each screen
// (PerScreenWallpaper, "Individual wallpaper for each monitor").
[[nodiscard]] bool lxqt_shows_picture_on_each_screen(const system::Environment& env);
Named named_on_lxqt(ToolSteps& steps);
Named named_on_lxde(ToolSteps& steps);

// feh.cpp: any other X11 session. What ~/.fehbg, the script feh writes to
// paint the same picture at the next login, names.
bool set_with_feh(ToolSteps& steps, Shown& shown);
// One file for each Xinerama head, in order; one picture over the whole root
// window (--no-xinerama).
bool each_with_feh(ToolSteps& steps, MonitorsShown& monitors);
bool span_with_feh(ToolSteps& steps, Shown& shown);
Named named_by_feh(ToolSteps& steps);
// The words of such a script that are absolute paths, its shell quoting undone.
[[nodiscard]] std::vector<std::string> fehbg_paths(std::string_view script);

}  // namespace korva::desktop
