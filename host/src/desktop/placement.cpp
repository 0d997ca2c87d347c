/*
 * Shows a placement of pictures over the monitors: one on every screen, one for each, or one
 * spread across them all. spreading tells a caller beforehand which form suits the desktop, and
 * set_desktop_picture then follows the placement's kind. One picture for every screen goes through
 * the ordinary PictureFiles call, portal included; the other two forms are refused where the
 * portal would be needed, with the place of the saved files. A desktop that can't take its form
 * records a refusal in ToolSteps, so the error is read from the same place as a failed step's.
 */
#include "desktop/placement.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "desktop/detect.hpp"
#include "desktop/families.hpp"
#include "desktop/shown_file.hpp"
#include "desktop/tool_steps.hpp"
#include "language/translate.hpp"

namespace korva::desktop {
namespace {

using language::fill;
using language::tr;
using screens::Spreading;

// Has to agree with the two switches below: apart needs a case in each_with_own_tool, whole one in
// span_with_own_tool. Plain X11 has a case in both and is reported as apart.
Spreading spreading_of(Desktop desktop, const system::Environment& env) {
  switch (desktop) {
    case Desktop::sway:
    case Desktop::xfce:
    case Desktop::kde:
    case Desktop::x11:
      return Spreading::apart;
    case Desktop::gnome:
    case Desktop::cinnamon:
    case Desktop::mate:
      return Spreading::whole;
    case Desktop::lxqt:
      return lxqt_shows_picture_on_each_screen(env) ? Spreading::single : Spreading::whole;
    case Desktop::lxde:
    case Desktop::unknown:
      break;
  }
  return Spreading::single;
}

// Why a desktop that is not `able` cannot take the placement, in a sentence
// that follows its name.
std::string refusal(Desktop desktop, Spreading able) {
  // Tested before able, because LXDE has a reason of its own; both callers pass single for it,
  // which would otherwise end in the last sentence.
  if (desktop == Desktop::lxde) {
    return tr(
        "o pcmanfm entrega a imagem só à área de trabalho da primeira tela (cada uma das outras "
        "guarda a sua em desktop-items-N.conf, que só as preferências da área de trabalho "
        "mudam), então ele recebe uma só imagem, sem estendê-la pelas telas.");
  }
  if (able == Spreading::apart) {
    return tr(
        "ele dá a cada tela a sua própria imagem: uma imagem estendida por todas as telas chega a "
        "ele cortada em uma imagem por tela.");
  }
  return tr(
      "ele mostra uma só imagem em todas as telas: uma imagem para cada tela chega a ele "
      "composta em uma imagem estendida por todas as telas, com a de cada tela no seu lugar.");
}

// Expects at least one path, already absolute. A single one, from span or from a placement with
// one monitor, gets the singular wording.
std::string portal_refusal(const std::vector<std::string>& saved) {
  std::string text =
      tr("Não foi possível definir o papel de parede pelo portal do desktop: ele só recebe uma "
         "imagem para todas as telas, sem uma imagem própria para cada tela nem uma imagem "
         "estendida por todas elas.");
  if (saved.size() == 1) {
    return text + " " +
           fill(tr("A imagem está salva em %s; defina-a como papel de parede manualmente."),
                {saved.front()});
  }
  std::string files;
  // The separator goes before each path but the first: "/a.png, /b.png".
  for (const std::string& path : saved) files += (files.empty() ? "" : ", ") + path;
  // TRANSLATORS: the pictures' paths, one for each monitor.
  return text + " " +
         fill(tr("As imagens estão salvas em %s; defina-as como papéis de parede manualmente."),
              {files});
}

bool span_with_own_tool(Desktop desktop, ToolSteps& steps, Shown& shown) {
  switch (desktop) {
    case Desktop::gnome:
      return span_on_gnome(steps, shown);
    case Desktop::cinnamon:
      return span_on_cinnamon(steps, shown);
    case Desktop::mate:
      return span_on_mate(steps, shown);
    case Desktop::lxqt:
      return span_on_lxqt(steps, shown);
    case Desktop::x11:
      return span_with_feh(steps, shown);
    case Desktop::sway:
    case Desktop::xfce:
    case Desktop::kde:
    case Desktop::lxde:
    case Desktop::unknown:
      break;
  }
  // For sway, XFCE and KDE spreading_of gives apart, which picks the sentence about a picture for
  // each screen. The unknown desktop was already turned away in span.
  steps.fail(refusal(desktop, spreading_of(desktop, steps.env())));
  return false;
}

bool each_with_own_tool(Desktop desktop, ToolSteps& steps, MonitorsShown& monitors) {
  switch (desktop) {
    case Desktop::sway:
      return each_on_sway(steps, monitors);
    case Desktop::xfce:
      return each_on_xfce(steps, monitors);
    case Desktop::kde:
      return each_on_kde(steps, monitors);
    case Desktop::x11:
      return each_with_feh(steps, monitors);
    case Desktop::gnome:
    case Desktop::cinnamon:
    case Desktop::mate:
    case Desktop::lxqt:
    case Desktop::lxde:
    case Desktop::unknown:
      break;
  }
  // Whole is written out rather than asked of spreading_of, which may call LXQt single; refusal
  // gives the same sentence for either.
  steps.fail(refusal(desktop, desktop == Desktop::lxde ? Spreading::single : Spreading::whole));
  return false;
}

PictureOutcome span(const Placement& placement, const system::Environment& env, bool sandboxed) {
  const std::string path = absolute_path(placement.light);
  const Desktop desktop = detect_desktop(env);
  PictureOutcome outcome;
  // The portal isn't tried as a fallback, since it can't be told that the picture spreads over the
  // screens.
  if (sandboxed || desktop == Desktop::unknown) {
    outcome.error = portal_refusal({path});
    return outcome;
  }
  Shown shown{ShownFile(path),
              ShownFile(placement.dark.empty() ? "" : absolute_path(placement.dark))};
  ToolSteps steps(desktop, env, path);
  const bool applied = span_with_own_tool(desktop, steps, shown);
  shown.light.settle(applied, steps.picture_named());
  shown.dark.settle(applied, steps.picture_named());
  if (!applied) {
    outcome.error = steps.error();
    return outcome;
  }
  outcome.applied = true;
  outcome.shown_path = shown.light.path();
  if (shown.dark.used()) outcome.shown_dark_path = shown.dark.path();
  return outcome;
}

PictureOutcome each(const Placement& placement, const system::Environment& env, bool sandboxed) {
  PictureOutcome outcome;
  // Checked first, so that portal_refusal and the steps below get at least one path.
  if (placement.monitors.empty()) {
    outcome.error = tr("Não foi possível definir o papel de parede: nenhuma tela recebeu imagem.");
    return outcome;
  }
  MonitorsShown monitors;
  std::vector<std::string> saved;
  for (const MonitorFile& monitor : placement.monitors) {
    saved.push_back(absolute_path(monitor.light));
    monitors.push_back({monitor.monitor, monitor.layout, ShownFile(saved.back())});
  }
  const Desktop desktop = detect_desktop(env);
  if (sandboxed || desktop == Desktop::unknown) {
    outcome.error = portal_refusal(saved);
    return outcome;
  }
  ToolSteps steps(desktop, env, saved);
  for (auto monitor = monitors.begin(); monitor != monitors.end(); ++monitor) {
    // Compares each name with those before it, so of A, B, A the third is caught. No desktop
    // function has run by then, so a doubled monitor is turned down before any of them could set a
    // picture.
    if (std::any_of(monitors.begin(), monitor,
                    [&](const MonitorShown& other) { return other.name == monitor->name; })) {
      // TRANSLATORS: the monitor's name (its connector, "HDMI-1").
      steps.fail(fill(tr("a tela %s recebeu mais de uma imagem."), {monitor->name}));
      outcome.error = steps.error();
      return outcome;
    }
  }
  const bool applied = each_with_own_tool(desktop, steps, monitors);
  // The steps answer for the pictures as a whole, so after a failure all monitors' files are
  // settled alike, whichever of them had been reached.
  for (MonitorShown& monitor : monitors) monitor.file.settle(applied, steps.picture_named());
  if (!applied) {
    outcome.error = steps.error();
    return outcome;
  }
  outcome.applied = true;
  // Relies on each_with_own_tool leaving the order of monitors alone, as the outcome promises the
  // placement's order.
  for (MonitorShown& monitor : monitors) outcome.shown_monitor_paths.push_back(monitor.file.path());
  return outcome;
}

}  // namespace

Spreading spreading(const system::Environment& env, bool sandboxed) {
  // Single is the form the portal can take; in a sandbox the other two would end in
  // portal_refusal.
  if (sandboxed) return Spreading::single;
  return spreading_of(detect_desktop(env), env);
}

Spreading spreading(const system::Environment& env) { return spreading(env, runs_in_sandbox()); }

// feh draws one background for the whole X screen, so a monitor left out of the placement couldn't
// keep its earlier picture.
bool each_needs_every_monitor(const system::Environment& env) {
  return !runs_in_sandbox() && detect_desktop(env) == Desktop::x11;
}

PictureOutcome set_desktop_picture(const Placement& placement, const system::Environment& env,
                                   bool sandboxed) {
  // The kind decides which fields count: every and span read light and dark, each reads monitors.
  switch (placement.kind) {
    case Placement::Kind::every:
      return set_desktop_picture(PictureFiles{placement.light, placement.dark}, env, sandboxed);
    case Placement::Kind::each:
      return each(placement, env, sandboxed);
    case Placement::Kind::span:
      return span(placement, env, sandboxed);
  }
  // Reached for a value outside the enumerators; the outcome is then not applied and carries no
  // error text.
  return {};
}

PictureOutcome set_desktop_picture(const Placement& placement, const system::Environment& env) {
  return set_desktop_picture(placement, env, runs_in_sandbox());
}

}  // namespace korva::desktop
