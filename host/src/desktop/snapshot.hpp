// Content-named snapshots of a picture file.
//
// Several desktops (GNOME, KDE Plasma, XFCE among them) do nothing when their
// picture setting is set to the value it already holds, even when the file
// behind that path has changed since; the create page writes different
// pictures under one name. So the desktop is never pointed at the written file
// itself but at a hidden sibling named after the file's content:
//   <folder>/korva-custom-7.png  ->  <folder>/.korva-custom-7.<16 hex digits>.png
// A changed picture gets a new name, so the setting changes and the desktop
// loads it; the same picture keeps its name, so nothing reloads needlessly.
// The sibling is a hard link (a copy where the file system has none): the
// written file is replaced by rename, so the link keeps the applied content.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korva::desktop {

struct Snapshot {
  std::string path;
  bool created = false;  // false when a sibling with this content existed already
};

// The snapshot of the file at `path` (an absolute path). Empty when none can be
// made (unreadable file, a folder that refuses both a link and a copy).
[[nodiscard]] std::optional<Snapshot> make_snapshot(const std::string& path);

// Whether `name` is a snapshot's name (".<stem>.<16 hex digits><extension>"),
// or the name of one's copy on its way there (that and six more characters),
// where the file system has no hard links.
[[nodiscard]] bool is_snapshot_name(std::string_view name);

}  // namespace korva::desktop
