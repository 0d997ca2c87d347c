// Making a picture file the desktop picture of the running Linux desktop.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/detect.hpp"
#include "system/environment.hpp"

namespace korva::desktop {

// The pictures to show. Paths are made absolute against the current folder.
struct PictureFiles {
  // Shown by every desktop; in the light style where the desktop keeps a
  // picture for each style.
  std::string light;
  // Shown in the dark style by desktops that keep a picture of their own for
  // it (see keeps_dark_style_picture); ignored by the others. Empty: none,
  // and the light picture is shown in both styles.
  std::string dark;
};

struct PictureOutcome {
  bool applied = false;
  // When not applied: what was tried and what would make it work. The files
  // are never removed.
  std::string error;
  // The file the desktop's setting names now (a content-named snapshot of the
  // picture, see snapshot.hpp), when applied.
  std::string shown_path;
  // The same for the dark style's picture, when the desktop was given one.
  std::string shown_dark_path;
  // A picture for each monitor (placement.hpp): the file each one's setting
  // names now, in the placement's order, when applied.
  std::vector<std::string> shown_monitor_paths;
};

// Detects the desktop from `env` and sets its picture to the files with that
// desktop's own tool, found through the PATH of `env` and run with `env` as
// its environment. Every tool's exit status is checked, and each value set is
// read back where the desktop lets it be: success is reported only when each
// step of the method succeeded. Inside a sandbox (runs_in_sandbox) the XDG
// desktop portal is asked instead; it is also the last road where no desktop
// is recognised. Failure texts are in Brazilian Portuguese, for the user.
[[nodiscard]] PictureOutcome set_desktop_picture(const PictureFiles& files,
                                                 const system::Environment& env);

// The same, for a process that runs in a sandbox or not.
[[nodiscard]] PictureOutcome set_desktop_picture(const PictureFiles& files,
                                                 const system::Environment& env, bool sandboxed);

// The files the desktop detected from `env` names now (as set_desktop_picture
// would choose it: every monitor's, workspace's and style's picture, read
// with that desktop's own tool), so that Korva keeps those of its pictures
// and removes the rest. Through the portal the desktop keeps its own copy and
// names none of Korva's files. Nothing when the desktop's tool cannot tell.
[[nodiscard]] std::optional<std::vector<std::string>> shown_pictures(
    const system::Environment& env);
[[nodiscard]] std::optional<std::vector<std::string>> shown_pictures(const system::Environment& env,
                                                                     bool sandboxed);

// Whether this process runs inside a Flatpak sandbox (/.flatpak-info exists).
[[nodiscard]] bool runs_in_sandbox();

// The same with one picture for both styles.
[[nodiscard]] PictureOutcome set_desktop_picture(std::string_view picture_path,
                                                 const system::Environment& env);

// Whether the desktop detected from `env` keeps a separate picture for its
// dark style: the GNOME family where the background schema has the key
// picture-uri-dark (GNOME 42 and later), asked of `gsettings list-keys` within
// the tools' time limit. False when that cannot be learnt.
[[nodiscard]] bool keeps_dark_style_picture(const system::Environment& env);

}  // namespace korva::desktop
