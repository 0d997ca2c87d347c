#include "shell/gtk/hidden_render.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "bridge/envelope.hpp"
#include "shell/gtk/gobject.hpp"
#include "shell/gtk/scheme.hpp"
#include "shell/gtk/web_settings.hpp"

namespace korva::shell::gtk {
namespace {

// Past this the web view is taken to be stuck (a 7680 x 4320 picture takes a
// few seconds here).
constexpr guint kTimeLimitSeconds = 120;

// The engine is fetched and compiled while the page loads, so the first
// painting's import finds it ready.
std::string document() {
  return "<!DOCTYPE html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>Korva</title>"
         "<link rel=\"modulepreload\" href=\"" +
         std::string(assets::kOrigin) + "/js/engine.js\"></head><body></body></html>";
}

// The body of an async function with the job as its arguments: the export's
// own steps (a canvas of exactly the size, drawPattern, the PNG encoder), then
// the bytes as a byte string for the native side.
std::string painting_script() {
  return "const { drawPattern } = await import('" + std::string(assets::kOrigin) +
         "/js/engine.js');\n"
         "const canvas = document.createElement('canvas');\n"
         "canvas.width = width;\n"
         "canvas.height = height;\n"
         "drawPattern(canvas.getContext('2d'), width, height, pattern, palette, seed, inverted !== "
         "0);\n"
         "const blob = await new Promise((resolve, reject) => {\n"
         "  canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('Não foi possível gerar a "
         "imagem PNG.'))),"
         " 'image/png');\n"
         "});\n"
         "const bytes = new Uint8Array(await blob.arrayBuffer());\n"
         "const parts = [];\n"
         "for (let i = 0; i < bytes.length; i += 8192) {\n"
         "  parts.push(String.fromCharCode.apply(null, bytes.subarray(i, i + 8192)));\n"
         "}\n"
         "return parts.join('');\n";
}

// One hidden view painting a list of jobs, on the window's thread. `done` is
// called once, from inside the loop; the object may be destroyed only after
// that call has returned (or at any time, which abandons the work).
class HiddenRender {
 public:
  HiddenRender(const assets::AssetTable& assets, std::vector<RenderJob> jobs,
               std::function<void(RenderOutcome)> done)
      : assets_(assets), jobs_(std::move(jobs)), done_(std::move(done)) {}
  HiddenRender(const HiddenRender&) = delete;
  HiddenRender& operator=(const HiddenRender&) = delete;
  ~HiddenRender() {
    connections_.clear();
    if (timer_ != 0) g_source_remove(timer_);
    if (cancellable_) g_cancellable_cancel(cancellable_.get());
  }

  void start() {
    // A web context of its own: its own web process, so that a picture being
    // painted never holds up the window's page, and nothing stored.
    context_.reset(webkit_web_context_new_ephemeral());
    register_asset_scheme(context_.get(), assets_);
    const Owned<WebKitSettings> settings = page_settings();
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                              "settings", settings.get(), nullptr));
    if (view == nullptr) {
      finish("não foi possível criar a visão web que pinta");
      return;
    }
    view_.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(view)));
    cancellable_.reset(g_cancellable_new());
    connections_.push_back(
        std::make_unique<Connection>(view, "load-changed", G_CALLBACK(on_load), this));
    connections_.push_back(
        std::make_unique<Connection>(view, "load-failed", G_CALLBACK(on_load_failed), this));
    connections_.push_back(std::make_unique<Connection>(view, "web-process-terminated",
                                                        G_CALLBACK(on_terminated), this));
    timer_ = g_timeout_add_seconds(kTimeLimitSeconds, on_time_limit, this);
    const std::string base = std::string(assets::kOrigin) + "/";
    webkit_web_view_load_html(view, document().c_str(), base.c_str());
  }

 private:
  static void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    if (event == WEBKIT_LOAD_FINISHED) static_cast<HiddenRender*>(self)->paint_next();
  }

  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                                 gpointer self) {
    static_cast<HiddenRender*>(self)->finish(std::string("a página que pinta não carregou: ") +
                                             error->message);
    return TRUE;
  }

  static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                            gpointer self) {
    static_cast<HiddenRender*>(self)->finish(
        reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
            ? "o processo da visão web passou do limite de memória"
            : "o processo da visão web terminou de repente");
  }

  static gboolean on_time_limit(gpointer self) {
    auto* render = static_cast<HiddenRender*>(self);
    render->timer_ = 0;
    render->finish("a visão web não terminou de pintar em " + std::to_string(kTimeLimitSeconds) +
                   " s");
    return G_SOURCE_REMOVE;
  }

  void paint_next() {
    if (finished_) return;
    if (outcome_.pngs.size() == jobs_.size()) {
      finish("");
      return;
    }
    const RenderJob& job = jobs_[outcome_.pngs.size()];
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "width", "i", job.width);
    g_variant_dict_insert(&arguments, "height", "i", job.height);
    g_variant_dict_insert(&arguments, "pattern", "i", job.pattern);
    g_variant_dict_insert(&arguments, "palette", "i", job.palette);
    // A JavaScript number: exact for every seed the command line accepts.
    g_variant_dict_insert(&arguments, "seed", "d", static_cast<double>(job.seed));
    g_variant_dict_insert(&arguments, "inverted", "i", job.inverted ? 1 : 0);
    const std::string script = painting_script();
    const std::string source = std::string(assets::kOrigin) + "/korva-render.js";
    webkit_web_view_call_async_javascript_function(
        view_.get(), script.c_str(), -1, g_variant_dict_end(&arguments), nullptr, source.c_str(),
        cancellable_.get(), on_painted, this);
  }

  static void on_painted(GObject* view, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    Owned<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
        WEBKIT_WEB_VIEW(view), result, &error));
    if (error != nullptr) {
      // Cancelled: the render object is gone; touch nothing.
      const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
      const std::string message = error->message;
      g_error_free(error);
      if (!cancelled)
        static_cast<HiddenRender*>(self)->finish("o motor falhou ao pintar: " + message);
      return;
    }
    auto* render = static_cast<HiddenRender*>(self);
    if (!jsc_value_is_string(value.get())) {
      render->finish("o motor não devolveu uma imagem");
      return;
    }
    GBytes* utf8 = jsc_value_to_string_as_bytes(value.get());
    gsize length = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(utf8, &length));
    auto bytes =
        bridge::bytes_from_byte_string(std::string_view(data != nullptr ? data : "", length));
    g_bytes_unref(utf8);
    if (!bytes) {
      render->finish("o motor devolveu um texto que não é uma imagem");
      return;
    }
    render->outcome_.pngs.push_back(std::move(*bytes));
    render->paint_next();
  }

  void finish(std::string error) {
    if (finished_) return;
    finished_ = true;
    if (timer_ != 0) {
      g_source_remove(timer_);
      timer_ = 0;
    }
    outcome_.error = std::move(error);
    if (!outcome_.ok()) outcome_.pngs.clear();
    done_(std::move(outcome_));
  }

  const assets::AssetTable& assets_;
  std::vector<RenderJob> jobs_;
  std::function<void(RenderOutcome)> done_;
  RenderOutcome outcome_;
  Owned<WebKitWebContext> context_;
  Owned<WebKitWebView> view_;
  Owned<GCancellable> cancellable_;
  std::vector<std::unique_ptr<Connection>> connections_;
  guint timer_ = 0;
  bool finished_ = false;
};

std::string no_display_text() {
  const char* x11 = g_getenv("DISPLAY");
  const char* wayland = g_getenv("WAYLAND_DISPLAY");
  std::string which;
  if (x11 != nullptr && *x11 != '\0') which = std::string("não foi possível abrir a tela ") + x11;
  if (wayland != nullptr && *wayland != '\0') {
    which += (which.empty() ? "" : "; ") + std::string("nem a tela Wayland ") + wayland;
  }
  if (which.empty()) which = "DISPLAY e WAYLAND_DISPLAY não estão definidos";
  return "não há tela: o Korva pinta com o motor das páginas numa visão web, que precisa de uma "
         "tela "
         "gráfica (" +
         which + ")";
}

// The renders asked from other threads while the application runs.
struct Pending {
  std::vector<RenderJob> jobs;
  std::promise<RenderOutcome> answer;
  bool answered = false;
  std::unique_ptr<HiddenRender> render;
};

struct ApplicationRenders {
  std::mutex mutex;
  const assets::AssetTable* assets = nullptr;  // set while the loop runs
  std::list<std::shared_ptr<Pending>> pending;
};

ApplicationRenders& application_renders() {
  static ApplicationRenders renders;
  return renders;
}

void answer(const std::shared_ptr<Pending>& pending, RenderOutcome outcome) {
  ApplicationRenders& renders = application_renders();
  const std::lock_guard lock(renders.mutex);
  if (pending->answered) return;
  pending->answered = true;
  pending->answer.set_value(std::move(outcome));
  renders.pending.remove(pending);
}

gboolean drop_render(gpointer data) {
  // Destroyed after the callback that finished it has returned.
  std::unique_ptr<std::shared_ptr<Pending>> pending(static_cast<std::shared_ptr<Pending>*>(data));
  (*pending)->render.reset();
  return G_SOURCE_REMOVE;
}

gboolean start_pending(gpointer data) {
  const std::shared_ptr<Pending> pending = *static_cast<std::shared_ptr<Pending>*>(data);
  const assets::AssetTable* assets = nullptr;
  {
    ApplicationRenders& renders = application_renders();
    const std::lock_guard lock(renders.mutex);
    assets = renders.assets;
  }
  if (assets == nullptr) {
    answer(pending, RenderOutcome{{}, "o Korva está fechando"});
    return G_SOURCE_REMOVE;
  }
  pending->render =
      std::make_unique<HiddenRender>(*assets, pending->jobs, [pending](RenderOutcome outcome) {
        answer(pending, std::move(outcome));
        g_idle_add(drop_render, std::make_unique<std::shared_ptr<Pending>>(pending).release());
      });
  pending->render->start();
  return G_SOURCE_REMOVE;
}

}  // namespace

bool open_command_line_display() {
  // Nothing of the hidden view is ever shown or read aloud: no accessibility
  // bus to look up or start, neither for the toolkit nor for the web process
  // (an empty address tells WebKit there is none).
  g_setenv("NO_AT_BRIDGE", "1", FALSE);
  g_setenv("WEBKIT_A11Y_BUS_ADDRESS", "", FALSE);
  g_set_prgname("korva");
  return gtk_init_check(nullptr, nullptr) != FALSE;
}

RenderOutcome render_pictures(assets::AssetTable assets, std::span<const RenderJob> jobs) {
  if (jobs.empty()) return {};
  if (!open_command_line_display()) return RenderOutcome{{}, no_display_text()};

  RenderOutcome outcome;
  bool done = false;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  {
    HiddenRender render(assets, std::vector<RenderJob>(jobs.begin(), jobs.end()),
                        [&](RenderOutcome result) {
                          outcome = std::move(result);
                          done = true;
                          g_main_loop_quit(loop);
                        });
    render.start();
    if (!done) g_main_loop_run(loop);
  }
  g_main_loop_unref(loop);
  return outcome;
}

RenderOutcome render_in_application(std::span<const RenderJob> jobs) {
  auto pending = std::make_shared<Pending>();
  pending->jobs.assign(jobs.begin(), jobs.end());
  std::future<RenderOutcome> result = pending->answer.get_future();
  {
    ApplicationRenders& renders = application_renders();
    const std::lock_guard lock(renders.mutex);
    if (renders.assets == nullptr) return RenderOutcome{{}, "o Korva está fechando"};
    renders.pending.push_back(pending);
  }
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT, start_pending,
      std::make_unique<std::shared_ptr<Pending>>(pending).release(), [](gpointer data) {
        std::unique_ptr<std::shared_ptr<Pending>>(static_cast<std::shared_ptr<Pending>*>(data));
      });
  return result.get();
}

void begin_application_renders(const assets::AssetTable& assets) {
  ApplicationRenders& renders = application_renders();
  const std::lock_guard lock(renders.mutex);
  renders.assets = &assets;
}

void end_application_renders() {
  std::list<std::shared_ptr<Pending>> left;
  {
    ApplicationRenders& renders = application_renders();
    const std::lock_guard lock(renders.mutex);
    renders.assets = nullptr;
    left = renders.pending;
  }
  for (const auto& pending : left) {
    answer(pending, RenderOutcome{{}, "o Korva fechou antes de terminar de pintar"});
    pending->render.reset();
  }
}

}  // namespace korva::shell::gtk
