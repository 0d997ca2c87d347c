#include "offscreen/gtk/renderer.hpp"

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "language/translate.hpp"
#include "offscreen/gtk/hidden_view.hpp"
#include "offscreen/pending_renders.hpp"
#include "ownership/glib.hpp"

namespace korva::offscreen::gtk {
namespace {

using language::fill;
using language::tr;

const char* closing() { return tr("o Korva está fechando"); }
const char* closed_first() { return tr("o Korva fechou antes de terminar de pintar"); }

std::string no_display_text() {
  const char* x11 = g_getenv("DISPLAY");
  const char* wayland = g_getenv("WAYLAND_DISPLAY");
  const bool has_x11 = x11 != nullptr && *x11 != '\0';
  const bool has_wayland = wayland != nullptr && *wayland != '\0';
  std::string which;
  if (has_x11 && has_wayland) {
    // TRANSLATORS: the X11 display's name, and the Wayland display's.
    which = fill(tr("não foi possível abrir a tela %1$s; nem a tela Wayland %2$s"), {x11, wayland});
  } else if (has_x11) {
    which = fill(tr("não foi possível abrir a tela %s"), {x11});
  } else if (has_wayland) {
    which = fill(tr("nem a tela Wayland %s"), {wayland});
  } else {
    which = tr("DISPLAY e WAYLAND_DISPLAY não estão definidos");
  }
  // TRANSLATORS: %s says which display could not be opened.
  return fill(
      tr("não há tela: o Korva pinta com o motor das páginas numa visão web, que precisa de "
         "uma tela gráfica (%s)"),
      {which});
}

// The renders asked from other threads, and (on the window's thread only)
// the views painting them.
PendingRenders& pending_renders() {
  static PendingRenders renders;
  return renders;
}

std::map<PendingRenders::Id, std::unique_ptr<HiddenView>>& views() {
  static std::map<PendingRenders::Id, std::unique_ptr<HiddenView>> painting;
  return painting;
}

// Destroys a view once the callback that finished it has returned.
gboolean drop_view(gpointer data) {
  const std::unique_ptr<PendingRenders::Id> id(static_cast<PendingRenders::Id*>(data));
  views().erase(*id);
  return G_SOURCE_REMOVE;
}

// On the window's thread: the view that paints render `id`.
gboolean start_render(gpointer data) {
  const PendingRenders::Id id = *static_cast<PendingRenders::Id*>(data);
  std::optional<PendingRenders::Work> work = pending_renders().work(id);
  if (!work) {
    pending_renders().answer(id, RenderOutcome{{}, closing()});
    return G_SOURCE_REMOVE;
  }
  auto view = std::make_unique<HiddenView>(*work->assets, work->jobs, [id](RenderOutcome outcome) {
    pending_renders().answer(id, std::move(outcome));
    g_idle_add(drop_view, std::make_unique<PendingRenders::Id>(id).release());
  });
  HiddenView& started = *view;
  views()[id] = std::move(view);
  started.start();
  return G_SOURCE_REMOVE;
}

}  // namespace

bool open_command_line_display() {
  // Nothing of the hidden view is ever shown or read aloud: no accessibility
  // bus to look up or start, neither for the toolkit nor for the web process
  // (an empty address tells WebKit there is none).
  g_setenv("NO_AT_BRIDGE", "1", FALSE);
  g_setenv("WEBKIT_A11Y_BUS_ADDRESS", "", FALSE);
  // Nor is it ever put on the screen: no OpenGL for the toolkit (GDK probes
  // the driver's GLX when it opens an X display) and no GPU buffers between
  // the web process and this one. Together they take about 0.2 s off the
  // start on a machine with a software OpenGL driver (docs/benchmarks.md).
  // The canvas is painted on the CPU either way, as in the window. The desktop
  // tools the command line runs later inherit the two; they draw nothing.
  g_setenv("GDK_GL", "disable", FALSE);
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  g_set_prgname("korva");
  return gtk_init_check(nullptr, nullptr) != FALSE;
}

RenderOutcome render_pictures(assets::AssetTable assets, std::span<const RenderJob> jobs) {
  if (jobs.empty()) return {};
  if (!open_command_line_display()) return RenderOutcome{{}, no_display_text()};

  RenderOutcome outcome;
  bool done = false;
  const ownership::Owned<GMainLoop> loop(g_main_loop_new(nullptr, FALSE));
  {
    HiddenView view(assets, jobs, [&](RenderOutcome result) {
      outcome = std::move(result);
      done = true;
      g_main_loop_quit(loop.get());
    });
    view.start();
    if (!done) g_main_loop_run(loop.get());
  }
  return outcome;
}

RenderOutcome render_in_application(std::span<const RenderJob> jobs) {
  std::optional<PendingRenders::Ticket> ticket = pending_renders().add(jobs);
  if (!ticket) return RenderOutcome{{}, closing()};
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT, start_render,
      std::make_unique<PendingRenders::Id>(ticket->id).release(), [](gpointer data) {
        std::unique_ptr<PendingRenders::Id>(static_cast<PendingRenders::Id*>(data));
      });
  return ticket->outcome.get();
}

void begin_application_renders(const assets::AssetTable& assets) { pending_renders().open(assets); }

void end_application_renders() {
  pending_renders().close(closed_first());
  views().clear();
}

}  // namespace korva::offscreen::gtk
