// Each desktop's way of setting its picture, step by step, each effect read
// back where the desktop lets it be (see the table in docs/architecture.md).
#pragma once

#include <optional>
#include <string>

#include "desktop/detect.hpp"
#include "desktop/method.hpp"
#include "desktop/snapshot.hpp"

namespace korva::desktop {

// A file the desktop is pointed at: its content-named snapshot
// (snapshot.hpp), made when a method first asks for it.
class ShownFile {
 public:
  explicit ShownFile(std::string path) : path_(std::move(path)) {}

  [[nodiscard]] bool given() const { return !path_.empty(); }
  [[nodiscard]] const std::string& original() const { return path_; }
  // The snapshot's path; the file itself when no snapshot can be made (right,
  // except that a desktop may keep showing an earlier picture of that name).
  const std::string& path();
  [[nodiscard]] bool used() const { return asked_; }

  // After success: earlier snapshots of the same name go. After a failure
  // before any setting named it: a snapshot that nothing points at would only
  // collect in the folder.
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

// The schemas of the GNOME family's background settings.
inline constexpr std::string_view kGnomeSchema = "org.gnome.desktop.background";
inline constexpr std::string_view kCinnamonSchema = "org.cinnamon.desktop.background";
inline constexpr std::string_view kMateSchema = "org.mate.background";

// Whether a `gsettings list-keys` listing holds picture-uri-dark.
[[nodiscard]] bool has_dark_key(std::string_view keys);

// gsettings_methods.cpp: GNOME, Cinnamon, MATE.
bool apply_gsettings_method(Desktop desktop, Method& method, Shown& shown);
// methods.cpp: the others.
bool apply_tool_method(Desktop desktop, Method& method, Shown& shown);

}  // namespace korva::desktop
