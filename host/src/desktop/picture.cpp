#include "desktop/picture.hpp"

#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "desktop/quoting.hpp"
#include "desktop/snapshot.hpp"
#include "system/program.hpp"

namespace korva::desktop {
namespace {

using system::command_line_text;
using system::describe_outcome;
using system::Environment;
using system::Output;
using system::ProgramResult;
using system::run_program;

constexpr std::string_view kGnomeSchema = "org.gnome.desktop.background";
constexpr std::string_view kCinnamonSchema = "org.cinnamon.desktop.background";
constexpr std::string_view kMateSchema = "org.mate.background";

// The Debian package that provides each tool, for the "install it" advice.
std::string_view debian_package(std::string_view program) {
  if (program == "gsettings") return "libglib2.0-bin";
  if (program == "xfconf-query") return "xfconf";
  if (program == "plasma-apply-wallpaperimage") return "plasma-workspace";
  if (program == "swaymsg") return "sway";
  return program;  // pcmanfm-qt, pcmanfm and feh are packaged under their own names
}

std::string_view failure_advice(Desktop desktop) {
  switch (desktop) {
    case Desktop::gnome:
    case Desktop::cinnamon:
    case Desktop::mate:
      return "gsettings stores the setting through the session's message bus: start Korva "
             "from within the desktop session.";
    case Desktop::xfce:
      return "Start Korva from within the XFCE session, with its desktop (xfdesktop) running.";
    case Desktop::kde:
      return "Start Korva from within the Plasma session.";
    case Desktop::sway:
      return "Start Korva from within the sway session (SWAYSOCK names its socket), with "
             "swaybg installed.";
    case Desktop::lxqt:
      return "Let pcmanfm-qt draw the desktop (pcmanfm-qt --desktop) and try again.";
    case Desktop::lxde:
      return "Let pcmanfm draw the desktop (pcmanfm --desktop) and try again.";
    case Desktop::x11:
      return "feh draws on the root window of the X11 display named by DISPLAY.";
    case Desktop::unknown:
      break;
  }
  return "";
}

std::string describe_variable(const Environment& env, std::string_view name) {
  const auto value = env.get(name);
  std::string text(name);
  if (!value) return text + " is unset";
  return text + " is \"" + std::string(*value) + "\"";
}

std::string detection_summary(const Environment& env) {
  return describe_variable(env, "XDG_CURRENT_DESKTOP") + ", " +
         describe_variable(env, "DESKTOP_SESSION");
}

// Runs the steps of one desktop's method in order and keeps the text of the
// first that does not succeed.
class Method {
 public:
  Method(Desktop desktop, const Environment& env, std::string saved_path)
      : desktop_(desktop), env_(env), saved_path_(std::move(saved_path)) {}

  // `names_picture`: the step points the desktop at the picture, so after its
  // success the snapshot is in use.
  bool run(const std::vector<std::string>& argv, bool names_picture,
           std::string* output = nullptr) {
    ProgramResult result =
        run_program(argv, env_, output != nullptr ? Output::capture : Output::discard);
    if (result.succeeded()) {
      if (output != nullptr) *output = std::move(result.output);
      picture_named_ = picture_named_ || names_picture;
      return true;
    }
    if (result.status == ProgramResult::Status::not_started && result.code == ENOENT) {
      fail("the program " + argv[0] + " was not found on the PATH. Install it (Debian package " +
           std::string(debian_package(argv[0])) + ") and try again.");
    } else {
      fail("`" + command_line_text(argv) + "` " + describe_outcome(result) + ". " +
           std::string(failure_advice(desktop_)));
    }
    return false;
  }

  void fail(const std::string& what) {
    std::string context =
        "Could not set the desktop picture on " + std::string(desktop_label(desktop_)) + ": ";
    if (desktop_ == Desktop::x11) {
      context = "Could not set the desktop picture: no supported desktop was detected (" +
                detection_summary(env_) + "), so feh was tried on the X11 display: ";
    }
    error_ = context + what + " The picture is saved at " + saved_path_ + ".";
  }

  [[nodiscard]] const std::string& error() const { return error_; }
  [[nodiscard]] bool picture_named() const { return picture_named_; }

 private:
  Desktop desktop_;
  const Environment& env_;
  std::string saved_path_;
  std::string error_;
  bool picture_named_ = false;
};

bool has_line(std::string_view text, std::string_view wanted) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line == wanted) return true;
    start = end + 1;
  }
  return false;
}

std::string gsettings_value(std::string_view text) { return gvariant_string(text); }

bool has_dark_key(std::string_view keys) { return has_line(keys, "picture-uri-dark"); }

// The files the desktop is pointed at: content-named snapshots (snapshot.hpp),
// made when a method first asks for them.
class ShownFile {
 public:
  explicit ShownFile(std::string path) : path_(std::move(path)) {}

  [[nodiscard]] bool given() const { return !path_.empty(); }

  const std::string& path() {
    if (!asked_) {
      asked_ = true;
      snapshot_ = make_snapshot(path_);
    }
    // Without a snapshot the file itself is shown: right, except that a
    // desktop may keep showing an earlier picture of the same name.
    return snapshot_ ? snapshot_->path : path_;
  }

  [[nodiscard]] bool used() const { return asked_; }

  // After success: earlier snapshots of the same name go. After a failure
  // before any setting named it: a snapshot that nothing points at would only
  // collect in the folder.
  void settle(bool applied, bool named) {
    if (!asked_ || !snapshot_) return;
    if (applied) {
      remove_other_snapshots(path_, snapshot_->path);
    } else if (snapshot_->created && !named) {
      ::unlink(snapshot_->path.c_str());
    }
  }

 private:
  std::string path_;
  bool asked_ = false;
  std::optional<Snapshot> snapshot_;
};

struct Shown {
  ShownFile light;
  ShownFile dark;  // not given: the light one serves both styles
};

bool apply_gnome(Method& method, Shown& shown) {
  // GNOME 42 and later show picture-uri-dark in dark mode; older releases have
  // no such key, and setting it there would fail although the picture is set.
  std::string keys;
  if (!method.run({"gsettings", "list-keys", std::string(kGnomeSchema)}, false, &keys)) {
    return false;
  }
  const std::string uri = gsettings_value(file_uri(shown.light.path()));
  if (!method.run({"gsettings", "set", std::string(kGnomeSchema), "picture-uri", uri}, true)) {
    return false;
  }
  if (has_dark_key(keys)) {
    const std::string dark_uri =
        shown.dark.given() ? gsettings_value(file_uri(shown.dark.path())) : uri;
    if (!method.run({"gsettings", "set", std::string(kGnomeSchema), "picture-uri-dark", dark_uri},
                    true)) {
      return false;
    }
  }
  return method.run(
      {"gsettings", "set", std::string(kGnomeSchema), "picture-options", gsettings_value("zoom")},
      false);
}

bool apply_xfce(Method& method, const std::string& shown) {
  const std::vector<std::string> list = {"xfconf-query", "-c",        "xfce4-desktop",
                                         "-p",           "/backdrop", "-l"};
  std::string listing;
  if (!method.run(list, false, &listing)) return false;
  // One property per monitor and workspace, such as
  // /backdrop/screen0/monitorHDMI-1/workspace0/last-image; older releases
  // name it image-path.
  std::vector<std::string> properties;
  std::size_t start = 0;
  while (start < listing.size()) {
    std::size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    std::string line = listing.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    const auto slash = line.rfind('/');
    if (line.starts_with("/backdrop/") && slash != std::string::npos) {
      const std::string_view leaf = std::string_view(line).substr(slash + 1);
      if (leaf == "last-image" || leaf == "image-path") properties.push_back(line);
    }
    start = end + 1;
  }
  if (properties.empty()) {
    method.fail("`" + command_line_text(list) +
                "` listed no last-image or image-path property. Open the XFCE desktop settings "
                "once, so that they are created, and try again.");
    return false;
  }
  for (const auto& property : properties) {
    if (!method.run({"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", shown}, true)) {
      return false;
    }
  }
  return true;
}

bool apply(Desktop desktop, Method& method, Shown& files) {
  if (desktop == Desktop::gnome) return apply_gnome(method, files);
  const std::string& shown = files.light.path();
  switch (desktop) {
    case Desktop::gnome:
      break;
    case Desktop::cinnamon:
      return method.run({"gsettings", "set", std::string(kCinnamonSchema), "picture-uri",
                         gsettings_value(file_uri(shown))},
                        true);
    case Desktop::mate:
      return method.run({"gsettings", "set", std::string(kMateSchema), "picture-filename",
                         gsettings_value(shown)},
                        true);
    case Desktop::xfce:
      return apply_xfce(method, shown);
    case Desktop::kde:
      return method.run({"plasma-apply-wallpaperimage", shown}, true);
    case Desktop::sway:
      return method.run({"swaymsg", "output", "*", "bg", sway_path_word(shown), "fill"}, true);
    case Desktop::lxqt:
      return method.run({"pcmanfm-qt", "--set-wallpaper", shown}, true);
    case Desktop::lxde:
      return method.run({"pcmanfm", "--set-wallpaper", shown}, true);
    case Desktop::x11:
      return method.run({"feh", "--bg-fill", shown}, true);
    case Desktop::unknown:
      break;
  }
  return false;
}

// Desktops resolve a relative path against their own folder, not ours; and an
// absolute path can never be taken for an option by the tools.
std::string absolute(std::string_view path) {
  if (path.starts_with('/')) return std::string(path);
  std::string folder(4096, '\0');
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return "./" + std::string(path);
    folder.resize(folder.size() * 2);
  }
  folder.resize(folder.find('\0'));
  if (folder.back() != '/') folder.push_back('/');
  return folder + std::string(path);
}

}  // namespace

PictureOutcome set_desktop_picture(const PictureFiles& files, const system::Environment& env) {
  const std::string path = absolute(files.light);
  const Desktop desktop = detect_desktop(env);
  PictureOutcome outcome;
  if (desktop == Desktop::unknown) {
    outcome.error =
        "Could not set the desktop picture: no supported desktop was detected (" +
        detection_summary(env) +
        ") and this is no X11 session. Korva sets the picture on GNOME, Ubuntu, Unity, Budgie, "
        "Pantheon, Cinnamon, MATE, XFCE, KDE Plasma, sway, LXQt and LXDE, and on other X11 "
        "desktops with feh installed. The picture is saved at " +
        path + "; set it as the desktop picture by hand.";
    return outcome;
  }

  Shown shown{ShownFile(path), ShownFile(files.dark.empty() ? "" : absolute(files.dark))};
  Method method(desktop, env, path);
  const bool applied = apply(desktop, method, shown);
  shown.light.settle(applied, method.picture_named());
  shown.dark.settle(applied, method.picture_named());
  if (!applied) {
    outcome.error = method.error();
    return outcome;
  }
  outcome.applied = true;
  outcome.shown_path = shown.light.path();
  if (shown.dark.used()) outcome.shown_dark_path = shown.dark.path();
  return outcome;
}

PictureOutcome set_desktop_picture(std::string_view picture_path, const system::Environment& env) {
  return set_desktop_picture(PictureFiles{std::string(picture_path), {}}, env);
}

bool keeps_dark_style_picture(const system::Environment& env) {
  if (detect_desktop(env) != Desktop::gnome) return false;
  const ProgramResult keys =
      run_program({"gsettings", "list-keys", std::string(kGnomeSchema)}, env, Output::capture);
  return keys.succeeded() && has_dark_key(keys.output);
}

}  // namespace korva::desktop
