#include "desktop/picture.hpp"

#include <unistd.h>

#include "desktop/families.hpp"
#include "desktop/portal.hpp"
#include "desktop/shown_file.hpp"
#include "desktop/tool_steps.hpp"
#include "language/translate.hpp"
#include "system/program.hpp"

namespace korva::desktop {
namespace {

using language::fill;
using language::tr;

const char* supported_desktops() {
  return tr(
      "O Korva define o papel de parede no GNOME, Ubuntu, Unity, Budgie, Pantheon, Cinnamon, "
      "MATE, XFCE, KDE Plasma, sway, LXQt e LXDE, em outros desktops X11 com o feh instalado e "
      "pelo portal do desktop (org.freedesktop.portal.Wallpaper) onde houver um.");
}

// The failure `text`, then where the picture is.
std::string with_saved_at(const std::string& text, const std::string& path) {
  return text + " " +
         fill(tr("A imagem está salva em %s; defina-a como papel de parede manualmente."), {path});
}

// The portal copies the picture itself, so it gets the written file.
PictureOutcome through_portal(const std::string& path, const system::Environment& env,
                              bool sandboxed) {
  PictureOutcome outcome;
  const PortalOutcome portal = set_picture_through_portal(path, env);
  switch (portal.status) {
    case PortalOutcome::Status::set:
      outcome.applied = true;
      outcome.shown_path = path;
      return outcome;
    case PortalOutcome::Status::failed:
      outcome.error = with_saved_at(
          fill(tr("Não foi possível definir o papel de parede pelo portal do desktop: %s"),
               {portal.error}),
          path);
      return outcome;
    case PortalOutcome::Status::unavailable:
      break;
  }
  if (sandboxed) {
    outcome.error = with_saved_at(
        tr("Não foi possível definir o papel de parede: o Korva roda dentro de um sandbox "
           "(Flatpak), onde só o portal do desktop pode fazê-lo, e o barramento da sessão não "
           "oferece a interface org.freedesktop.portal.Wallpaper. Instale o xdg-desktop-portal e "
           "o portal do seu desktop (por exemplo xdg-desktop-portal-gnome) e tente de novo."),
        path);
  } else {
    // TRANSLATORS: %s says how the desktop was looked for ("XDG_CURRENT_DESKTOP é ...").
    const std::string none = fill(tr("Não foi possível definir o papel de parede: nenhum desktop "
                                     "compatível foi detectado (%s), esta não é uma sessão X11 e "
                                     "nenhum portal do desktop com a interface "
                                     "org.freedesktop.portal.Wallpaper respondeu."),
                                  {detection_summary(env)});
    outcome.error = with_saved_at(none + " " + supported_desktops(), path);
  }
  return outcome;
}

// The desktop's own way; the portal's desktop (unknown) has none here.
bool set_with_own_tool(Desktop desktop, ToolSteps& steps, Shown& shown) {
  switch (desktop) {
    case Desktop::gnome:
      return set_on_gnome(steps, shown);
    case Desktop::cinnamon:
      return set_on_cinnamon(steps, shown);
    case Desktop::mate:
      return set_on_mate(steps, shown);
    case Desktop::xfce:
      return set_on_xfce(steps, shown);
    case Desktop::kde:
      return set_on_kde(steps, shown);
    case Desktop::sway:
      return set_on_sway(steps, shown);
    case Desktop::lxqt:
      return set_on_lxqt(steps, shown);
    case Desktop::lxde:
      return set_on_lxde(steps, shown);
    case Desktop::x11:
      return set_with_feh(steps, shown);
    case Desktop::unknown:
      break;
  }
  return false;
}

Named named_by_own_tool(Desktop desktop, ToolSteps& steps) {
  switch (desktop) {
    case Desktop::gnome:
      return named_on_gnome(steps);
    case Desktop::cinnamon:
      return named_on_cinnamon(steps);
    case Desktop::mate:
      return named_on_mate(steps);
    case Desktop::xfce:
      return named_on_xfce(steps);
    case Desktop::kde:
      return named_on_kde(steps);
    case Desktop::sway:
      return named_on_sway(steps);
    case Desktop::lxqt:
      return named_on_lxqt(steps);
    case Desktop::lxde:
      return named_on_lxde(steps);
    case Desktop::x11:
      return named_by_feh(steps);
    case Desktop::unknown:
      break;
  }
  return std::vector<std::string>{};
}

}  // namespace

std::optional<std::vector<std::string>> shown_pictures(const system::Environment& env,
                                                       bool sandboxed) {
  const Desktop desktop = detect_desktop(env);
  if (sandboxed || desktop == Desktop::unknown) return std::vector<std::string>{};
  ToolSteps steps(desktop, env, "");
  return named_by_own_tool(desktop, steps);
}

std::optional<std::vector<std::string>> shown_pictures(const system::Environment& env) {
  return shown_pictures(env, runs_in_sandbox());
}

bool runs_in_sandbox() { return ::access("/.flatpak-info", F_OK) == 0; }

PictureOutcome set_desktop_picture(const PictureFiles& files, const system::Environment& env,
                                   bool sandboxed) {
  const std::string path = absolute_path(files.light);
  const Desktop desktop = detect_desktop(env);
  // Inside a sandbox the desktop's tools, if there are any, would change the
  // sandbox's own settings, not the desktop's: the portal is the only road.
  // Outside one, each desktop's own tool needs no dialog and its effect can
  // be read back; the portal serves where no desktop is recognised.
  if (sandboxed || desktop == Desktop::unknown) return through_portal(path, env, sandboxed);

  Shown shown{ShownFile(path), ShownFile(files.dark.empty() ? "" : absolute_path(files.dark))};
  ToolSteps steps(desktop, env, path);
  const bool applied = set_with_own_tool(desktop, steps, shown);
  shown.light.settle(applied, steps.picture_named());
  shown.dark.settle(applied, steps.picture_named());
  PictureOutcome outcome;
  if (!applied) {
    outcome.error = steps.error();
    return outcome;
  }
  outcome.applied = true;
  outcome.shown_path = shown.light.path();
  if (shown.dark.used()) outcome.shown_dark_path = shown.dark.path();
  return outcome;
}

PictureOutcome set_desktop_picture(const PictureFiles& files, const system::Environment& env) {
  return set_desktop_picture(files, env, runs_in_sandbox());
}

PictureOutcome set_desktop_picture(std::string_view picture_path, const system::Environment& env) {
  return set_desktop_picture(PictureFiles{std::string(picture_path), {}}, env);
}

bool keeps_dark_style_picture(const system::Environment& env) {
  if (runs_in_sandbox() || detect_desktop(env) != Desktop::gnome) return false;
  const system::ProgramResult keys = system::run_program(
      {"gsettings", "list-keys", std::string(kGnomeSchema)}, env, system::Output::capture);
  return keys.succeeded() && has_dark_key(keys.output);
}

}  // namespace korva::desktop
