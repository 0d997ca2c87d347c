#include "desktop/detect.hpp"

#include <array>
#include <string>
#include <utility>

namespace korva::desktop {
namespace {

using Name = std::pair<std::string_view, Desktop>;

// Entries of XDG_CURRENT_DESKTOP, lower case.
constexpr std::array kCurrentDesktopNames{
    Name{"gnome", Desktop::gnome},         Name{"gnome-classic", Desktop::gnome},
    Name{"gnome-flashback", Desktop::gnome}, Name{"ubuntu", Desktop::gnome},
    Name{"unity", Desktop::gnome},         Name{"budgie", Desktop::gnome},
    Name{"budgie-desktop", Desktop::gnome}, Name{"pantheon", Desktop::gnome},
    Name{"x-cinnamon", Desktop::cinnamon}, Name{"cinnamon", Desktop::cinnamon},
    Name{"mate", Desktop::mate},           Name{"xfce", Desktop::xfce},
    Name{"kde", Desktop::kde},             Name{"plasma", Desktop::kde},
    Name{"sway", Desktop::sway},           Name{"lxqt", Desktop::lxqt},
    Name{"lxde", Desktop::lxde},
};

// Session names seen in DESKTOP_SESSION that are not also desktop names.
constexpr std::array kSessionNames{
    Name{"gnome-xorg", Desktop::gnome},       Name{"gnome-wayland", Desktop::gnome},
    Name{"ubuntu-xorg", Desktop::gnome},      Name{"ubuntu-wayland", Desktop::gnome},
    Name{"cinnamon2d", Desktop::cinnamon},    Name{"cinnamon-wayland", Desktop::cinnamon},
    Name{"xfce4", Desktop::xfce},             Name{"xubuntu", Desktop::xfce},
    Name{"plasmawayland", Desktop::kde},      Name{"plasmax11", Desktop::kde},
    Name{"kde-plasma", Desktop::kde},         Name{"lubuntu", Desktop::lxqt},
};

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

template <std::size_t N>
Desktop look_up(const std::array<Name, N>& table, std::string_view name) {
  const std::string key = lower(name);
  for (const auto& [known, desktop] : table) {
    if (known == key) return desktop;
  }
  return Desktop::unknown;
}

bool is_wayland_session(const system::Environment& env) {
  return lower(env.value_or_empty("XDG_SESSION_TYPE")) == "wayland" ||
         !env.value_or_empty("WAYLAND_DISPLAY").empty();
}

}  // namespace

std::string_view desktop_label(Desktop desktop) {
  switch (desktop) {
    case Desktop::gnome: return "GNOME";
    case Desktop::cinnamon: return "Cinnamon";
    case Desktop::mate: return "MATE";
    case Desktop::xfce: return "XFCE";
    case Desktop::kde: return "KDE Plasma";
    case Desktop::sway: return "sway";
    case Desktop::lxqt: return "LXQt";
    case Desktop::lxde: return "LXDE";
    case Desktop::x11: return "X11";
    case Desktop::unknown: break;
  }
  return "an unknown desktop";
}

Desktop detect_desktop(const system::Environment& env) {
  const std::string_view current = env.value_or_empty("XDG_CURRENT_DESKTOP");
  std::size_t start = 0;
  while (start <= current.size()) {
    const std::size_t end = std::min(current.find(':', start), current.size());
    const Desktop found = look_up(kCurrentDesktopNames, current.substr(start, end - start));
    if (found != Desktop::unknown) return found;
    start = end + 1;
  }

  // Some display managers put the session file's path here.
  std::string_view session = env.value_or_empty("DESKTOP_SESSION");
  if (const auto slash = session.rfind('/'); slash != std::string_view::npos) {
    session.remove_prefix(slash + 1);
  }
  if (const Desktop found = look_up(kCurrentDesktopNames, session); found != Desktop::unknown) {
    return found;
  }
  if (const Desktop found = look_up(kSessionNames, session); found != Desktop::unknown) {
    return found;
  }

  if (lower(env.value_or_empty("KDE_FULL_SESSION")) == "true") return Desktop::kde;
  if (!env.value_or_empty("SWAYSOCK").empty()) return Desktop::sway;
  // Under Wayland, DISPLAY names XWayland, whose root window nobody sees.
  if (!env.value_or_empty("DISPLAY").empty() && !is_wayland_session(env)) return Desktop::x11;
  return Desktop::unknown;
}

}  // namespace korva::desktop
