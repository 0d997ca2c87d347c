// KDE Plasma: plasmashell's own scripting over the session bus (what
// plasma-apply-wallpaperimage does too, but that tool refuses a path with a
// single quote in it). Every desktop gets the image wallpaper with the
// picture's file URI, which percent-encodes every quote and backslash, so the
// path cannot change what the script does. Then the same scripting reads each
// desktop's picture back, one line each.
#include <glib.h>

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

}  // namespace korva::desktop
