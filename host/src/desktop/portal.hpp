// The XDG desktop portal's Wallpaper interface (org.freedesktop.portal.Wallpaper)
// over the session bus, with GIO's GDBus: the only road to the desktop picture
// from inside a sandbox such as Flatpak.
#pragma once

#include <chrono>
#include <string>

#include "system/environment.hpp"

namespace korva::desktop {

// How long the portal may take to answer. Its first call from an application
// asks the user ("Allow applications to set backgrounds?") and answers once
// the dialog is; after that it answers at once (0.02 s measured here).
inline constexpr std::chrono::milliseconds kPortalTimeLimit{60'000};

struct PortalOutcome {
  enum class Status {
    set,          // the portal answered that the picture is set
    unavailable,  // no session bus, no portal, or a portal without Wallpaper
    failed,       // the portal was reached and did not set it (see `error`)
  };
  Status status = Status::unavailable;
  std::string error;  // Brazilian Portuguese, for the user
};

// Hands the file at `path` (an absolute path) to the portal as a file
// descriptor, with show-preview false and set-on "background", on the session
// bus that `env` names (DBUS_SESSION_BUS_ADDRESS), and waits for the answer at
// most `time_limit`, or until Korva ends (system::programs_ending).
[[nodiscard]] PortalOutcome set_picture_through_portal(
    const std::string& path, const system::Environment& env,
    std::chrono::milliseconds time_limit = kPortalTimeLimit);

}  // namespace korva::desktop
