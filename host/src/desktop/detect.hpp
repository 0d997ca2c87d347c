// Which desktop this session runs, and so which way of setting its picture.
#pragma once

#include <string_view>

#include "system/environment.hpp"

namespace korva::desktop {

enum class Desktop {
  unknown,   // nothing recognised and no X11 display
  gnome,     // GNOME, Ubuntu, Unity, Budgie, Pantheon: org.gnome.desktop.background
  cinnamon,  // org.cinnamon.desktop.background
  mate,      // org.mate.background
  xfce,      // xfconf, channel xfce4-desktop
  kde,       // plasmashell's scripting over D-Bus (gdbus)
  sway,      // swaymsg output * bg
  lxqt,      // pcmanfm-qt --set-wallpaper
  lxde,      // pcmanfm --set-wallpaper
  x11,       // any other X11 session: feh --bg-fill
};

// The desktop's name for messages ("GNOME", "KDE Plasma", "X11").
[[nodiscard]] std::string_view desktop_label(Desktop desktop);

// Each entry of XDG_CURRENT_DESKTOP (a colon-separated list) in order, matched
// without regard to case; then DESKTOP_SESSION (also a session file's path);
// then KDE_FULL_SESSION=true; then SWAYSOCK; then an X11 display (DISPLAY set
// in a session that is not a Wayland one). The first that names a desktop wins.
[[nodiscard]] Desktop detect_desktop(const system::Environment& env);

}  // namespace korva::desktop
