// KDE Plasma: plasmashell's own scripting over the session bus (what
// plasma-apply-wallpaperimage does too, but that tool refuses a path with a
// single quote in it). Every desktop gets the image wallpaper with the
// picture's file URI, which percent-encodes every quote and backslash, so the
// path cannot change what the script does. Then the same scripting reads each
// desktop's picture back, one line each.
#include <glib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop/families.hpp"
#include "desktop/quoting.hpp"
#include "language/translate.hpp"
#include "ownership/glib.hpp"
#include "toolbox/text_files.hpp"

namespace korva::desktop {
namespace {

std::string plasma_set_script(const std::string& uri) {
  return "var all = desktops(); for (var i = 0; i < all.length; i++) { "
         "all[i].wallpaperPlugin = 'org.kde.image'; "
         "all[i].currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General']; "
         "all[i].writeConfig('Image', '" +
         uri + "'); }";
}

constexpr std::string_view kPlasmaReadScript =
    "var all = desktops(); for (var i = 0; i < all.length; i++) { "
    "all[i].currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General']; "
    "print(all[i].readConfig('Image')); }";

Argv plasma_script(std::string_view script) {
  return {"gdbus",
          "call",
          "--session",
          "--dest",
          "org.kde.plasmashell",
          "--object-path",
          "/PlasmaShell",
          "--method",
          "org.kde.PlasmaShell.evaluateScript",
          gvariant_string(script)};
}

// The text of the script's reply, "('...',)", or empty.
std::string printed_text(const std::string& reply) {
  const ownership::Owned<GVariant> value(
      g_variant_parse(G_VARIANT_TYPE("(s)"), reply.c_str(), nullptr, nullptr, nullptr));
  if (!value) return {};
  const gchar* text = nullptr;
  g_variant_get(value.get(), "(&s)", &text);
  return text;
}

// "x,y,width,height", as the scripts write a screen's geometry.
std::string geometry_text(const screens::Rect& rect) {
  return std::to_string(rect.x) + "," + std::to_string(rect.y) + "," + std::to_string(rect.width) +
         "," + std::to_string(rect.height);
}

// Gives every desktop whose screen has one of the monitors' geometries that
// monitor's picture; the others keep theirs.
std::string plasma_each_script(MonitorsShown& monitors) {
  std::string files;
  for (MonitorShown& monitor : monitors) {
    files += (files.empty() ? "" : ", ") + std::string("['") + geometry_text(monitor.layout) +
             "', '" + file_uri(monitor.file.path()) + "']";
  }
  return "var files = [" + files +
         "]; var all = desktops(); for (var i = 0; i < all.length; i++) { "
         "if (all[i].screen < 0) continue; var g = screenGeometry(all[i].screen); "
         "var key = g.x + ',' + g.y + ',' + g.width + ',' + g.height; "
         "for (var j = 0; j < files.length; j++) { if (files[j][0] != key) continue; "
         "all[i].wallpaperPlugin = 'org.kde.image'; "
         "all[i].currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General']; "
         "all[i].writeConfig('Image', files[j][1]); } }";
}

// Each desktop on a screen: its screen's geometry, a space, its picture.
constexpr std::string_view kPlasmaReadByScreenScript =
    "var all = desktops(); for (var i = 0; i < all.length; i++) { "
    "if (all[i].screen < 0) continue; var g = screenGeometry(all[i].screen); "
    "all[i].currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General']; "
    "print(g.x + ',' + g.y + ',' + g.width + ',' + g.height + ' ' + all[i].readConfig('Image')); }";

struct ScreenImage {
  std::string geometry;
  std::string picture;
};

std::vector<ScreenImage> screen_images(const std::string& text) {
  std::vector<ScreenImage> images;
  for (const std::string_view line : toolbox::lines_of(text)) {
    const std::string_view trimmed = toolbox::trimmed_end(line, "\r ");
    const auto space = trimmed.find(' ');
    if (space == std::string_view::npos) {
      images.push_back({std::string(trimmed), ""});
    } else {
      images.push_back(
          {std::string(trimmed.substr(0, space)), path_of_file_uri(trimmed.substr(space + 1))});
    }
  }
  return images;
}

// The lines the reading script printed, as one line: "a; b".
std::string one_line(const std::string& text) {
  std::string line;
  for (const std::string_view each : toolbox::lines_of(text)) {
    line += (line.empty() ? "" : "; ") + std::string(toolbox::trimmed_end(each, "\r "));
  }
  return line;
}

}  // namespace

Named named_on_kde(ToolSteps& steps) {
  const std::optional<std::string> reply = steps.read(plasma_script(kPlasmaReadScript));
  if (!reply) return std::nullopt;
  std::vector<std::string> named;
  const std::string images = printed_text(*reply);
  for (const std::string_view image : toolbox::lines_of(images)) {
    const std::string_view uri = toolbox::trimmed_end(image, "\r ");
    if (!uri.empty()) named.push_back(path_of_file_uri(uri));
  }
  return named;
}

bool set_on_kde(ToolSteps& steps, Shown& shown) {
  const std::string& picture = shown.light.path();
  if (!steps.run(plasma_script(plasma_set_script(file_uri(picture))), Effect::names_picture))
    return false;
  const std::optional<std::string> reply = steps.read(plasma_script(kPlasmaReadScript));
  if (!reply) return false;
  const std::string images = printed_text(*reply);
  const std::vector<std::string_view> each = toolbox::lines_of(images);
  bool all_shown = !each.empty();
  for (const std::string_view image : each) {
    all_shown = all_shown && path_of_file_uri(toolbox::trimmed_end(image, "\r ")) == picture;
  }
  if (all_shown) return true;
  // TRANSLATORS: the pictures the desktops show, and what to do.
  steps.fail(language::fill(
      language::tr("o plasmashell aceitou a imagem, mas os desktops do Plasma mostram "
                   "\"%1$s\" (lido com org.kde.PlasmaShell.evaluateScript). %2$s"),
      {images, failure_advice(Desktop::kde)}));
  return false;
}

bool each_on_kde(ToolSteps& steps, MonitorsShown& monitors) {
  // A monitor no desktop is on is refused before anything changes.
  const std::optional<std::string> before = steps.read(plasma_script(kPlasmaReadByScreenScript));
  if (!before) return false;
  const std::string desktops = printed_text(*before);
  const std::vector<ScreenImage> known = screen_images(desktops);
  for (const MonitorShown& monitor : monitors) {
    const std::string geometry = geometry_text(monitor.layout);
    if (std::any_of(known.begin(), known.end(),
                    [&](const ScreenImage& image) { return image.geometry == geometry; }))
      continue;
    // TRANSLATORS: the monitor's name, its place and size as "x,y,width,height", what the
    // desktops' screens are (read with plasmashell's scripting), and what to do.
    steps.fail(language::fill(
        language::tr("nenhum desktop do Plasma está na tela %1$s (%2$s); os desktops estão nas "
                     "telas \"%3$s\" (lidas com org.kde.PlasmaShell.evaluateScript). %4$s"),
        {monitor.name, geometry, one_line(desktops), failure_advice(Desktop::kde)}));
    return false;
  }
  if (!steps.run(plasma_script(plasma_each_script(monitors)), Effect::names_picture)) return false;
  const std::optional<std::string> reply = steps.read(plasma_script(kPlasmaReadByScreenScript));
  if (!reply) return false;
  const std::string images = printed_text(*reply);
  const std::vector<ScreenImage> after = screen_images(images);
  for (MonitorShown& monitor : monitors) {
    const std::string geometry = geometry_text(monitor.layout);
    const bool shown = std::all_of(after.begin(), after.end(), [&](const ScreenImage& image) {
      return image.geometry != geometry || image.picture == monitor.file.path();
    });
    if (shown) continue;
    // TRANSLATORS: the monitor's name, what the desktops show (each screen's geometry and
    // picture, read with plasmashell's scripting), and what to do.
    steps.fail(language::fill(
        language::tr("o plasmashell aceitou as imagens, mas o desktop do Plasma da tela %1$s não "
                     "mostra a sua; os desktops mostram \"%2$s\" (lido com "
                     "org.kde.PlasmaShell.evaluateScript). %3$s"),
        {monitor.name, one_line(images), failure_advice(Desktop::kde)}));
    return false;
  }
  return true;
}

}  // namespace korva::desktop
