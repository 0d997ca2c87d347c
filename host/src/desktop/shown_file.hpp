// The files a desktop is pointed at: each picture's content-named snapshot
// (snapshot.hpp), made when a desktop's way first asks for it, and removed
// again when the way failed before any setting named it. Earlier snapshots
// go with the other pictures no setting names any more, when set_wallpaper
// tidies its folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "desktop/snapshot.hpp"

namespace korva::desktop {

// `path` made absolute against the current folder: desktops resolve a
// relative path against their own folder, not Korva's, and an absolute path
// can never be taken for an option by the tools.
[[nodiscard]] std::string absolute_path(std::string_view path);

class ShownFile {
 public:
  explicit ShownFile(std::string path) : path_(std::move(path)) {}

  [[nodiscard]] bool given() const { return !path_.empty(); }
  [[nodiscard]] const std::string& original() const { return path_; }
  // The snapshot's path; the file itself when no snapshot can be made (right,
  // except that a desktop may keep showing an earlier picture of that name).
  const std::string& path();
  [[nodiscard]] bool used() const { return asked_; }

  // After a failure before any setting named it: a snapshot that nothing
  // points at would only collect in the folder.
  void settle(bool applied, bool named);

 private:
  std::string path_;
  bool asked_ = false;
  std::optional<Snapshot> snapshot_;
};

struct Shown {
  ShownFile light;
  ShownFile dark;  // not given: the light one serves both styles
};

}  // namespace korva::desktop
