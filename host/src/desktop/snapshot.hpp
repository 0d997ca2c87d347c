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

namespace korva::desktop {

struct Snapshot {
  std::string path;
  bool created = false;  // false when a sibling with this content existed already
};

// The snapshot of the file at `path` (an absolute path). Empty when none can be
// made (unreadable file, a folder that refuses both a link and a copy).
[[nodiscard]] std::optional<Snapshot> make_snapshot(const std::string& path);

// Removes the other snapshots of the same file name, once the desktop has been
// pointed at `keep`. Files of other names are left alone.
void remove_other_snapshots(const std::string& path, const std::string& keep);

}  // namespace korva::desktop
