// Each desktop family's way of setting its picture, step by step, each
// effect read back where the desktop lets it be (the table in
// docs/architecture.md). picture.cpp chooses one by the detected desktop.
// Each takes the steps' runner and the files to show, and succeeds only when
// every step did (the runner holds the failure text otherwise).
#pragma once

#include <string_view>

#include "desktop/shown_file.hpp"
#include "desktop/tool_steps.hpp"

namespace korva::desktop {

// gsettings_family.cpp: gsettings on each background schema.
inline constexpr std::string_view kGnomeSchema = "org.gnome.desktop.background";
inline constexpr std::string_view kCinnamonSchema = "org.cinnamon.desktop.background";
inline constexpr std::string_view kMateSchema = "org.mate.background";
// GNOME, Ubuntu, Unity, Budgie, Pantheon: picture-uri, picture-uri-dark
// where the schema has it, picture-options.
bool set_on_gnome(ToolSteps& steps, Shown& shown);
bool set_on_cinnamon(ToolSteps& steps, Shown& shown);
bool set_on_mate(ToolSteps& steps, Shown& shown);
// Whether a `gsettings list-keys` listing holds picture-uri-dark.
[[nodiscard]] bool has_dark_key(std::string_view keys);

// xfce.cpp: xfconf-query on every monitor's and workspace's property.
bool set_on_xfce(ToolSteps& steps, Shown& shown);

// kde.cpp: plasmashell's scripting over the session bus.
bool set_on_kde(ToolSteps& steps, Shown& shown);

// sway.cpp: swaymsg, confirmed by the swaybg it starts.
bool set_on_sway(ToolSteps& steps, Shown& shown);

// lxqt_lxde.cpp: pcmanfm-qt and pcmanfm, confirmed by their profiles.
bool set_on_lxqt(ToolSteps& steps, Shown& shown);
bool set_on_lxde(ToolSteps& steps, Shown& shown);

// feh.cpp: any other X11 session.
bool set_with_feh(ToolSteps& steps, Shown& shown);

}  // namespace korva::desktop
