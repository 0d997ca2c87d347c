#include "shell/gtk/hidden_render.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/gtk/gobject.hpp"
#include "shell/gtk/scheme.hpp"
#include "shell/gtk/web_settings.hpp"

namespace korva::shell::gtk {
namespace {

// Past this the web view is taken to be stuck (a 7680 x 4320 picture takes a
// few seconds here).
constexpr guint kTimeLimitSeconds = 120;

// Bodies above this are not taken as a picture: a 7680 x 4320 PNG of noise
// would be about 133 MB.
constexpr gsize kMaxPictureBytes = 256u << 20;

// The engine is fetched and compiled while the page loads, so the first
// painting's import finds it ready.
std::string document() {
  return "<!DOCTYPE html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>Korva</title>"
         "<link rel=\"modulepreload\" href=\"" +
         std::string(assets::kOrigin) + "/js/engine.js\"></head><body></body></html>";
}

// The body of an async function with the job as its arguments: the export's
// own steps (a canvas of exactly the size, drawPattern, the canvas PNG
// encoder), then the bytes posted to the job's painted-picture address. The
// data URL comes from the same encoder as the export's toBlob, without a
// round trip of the bytes through the blob store; older engines without
// Uint8Array.fromBase64 decode it with fetch.
std::string painting_script() {
  return "const { drawPattern } = await import('" + std::string(assets::kOrigin) +
         "/js/engine.js');\n"
         "const canvas = document.createElement('canvas');\n"
         "canvas.width = width;\n"
         "canvas.height = height;\n"
         "drawPattern(canvas.getContext('2d'), width, height, pattern, palette, seed, inverted !== "
         "0);\n"
         "const url = canvas.toDataURL('image/png');\n"
         "canvas.width = 0;\n"
         "canvas.height = 0;\n"
         "const prefix = 'data:image/png;base64,';\n"
         "if (!url.startsWith(prefix)) throw new Error('Não foi possível gerar a imagem PNG.');\n"
         "const bytes = Uint8Array.fromBase64\n"
         "  ? Uint8Array.fromBase64(url.slice(prefix.length))\n"
         "  : new Uint8Array(await (await fetch(url)).arrayBuffer());\n"
         "const answer = await fetch('" +
         std::string(kPaintedPath) +
         "' + job, { method: 'POST', body: bytes });\n"
         "if (!answer.ok) throw new Error('a imagem não foi recebida (' + answer.status + ')');\n";
}

// The whole body of a request, or nothing when it has none or too much.
std::optional<std::vector<std::uint8_t>> read_body(WebKitURISchemeRequest* request) {
  Owned<GInputStream> body(webkit_uri_scheme_request_get_http_body(request));
  if (!body) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  constexpr gsize kChunk = 1u << 20;
  for (;;) {
    const std::size_t have = bytes.size();
    bytes.resize(have + kChunk);
    gsize got = 0;
    // A stream of the request's own memory: reading it never waits.
    if (!g_input_stream_read_all(body.get(), bytes.data() + have, kChunk, &got, nullptr, nullptr))
      return std::nullopt;
    bytes.resize(have + got);
    if (got < kChunk) break;
    if (bytes.size() > kMaxPictureBytes) return std::nullopt;
  }
  if (bytes.empty()) return std::nullopt;
  return bytes;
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
    if (next_step_ != 0) g_source_remove(next_step_);
    if (failure_ != 0) g_source_remove(failure_);
    if (cancellable_) g_cancellable_cancel(cancellable_.get());
    // The context may outlive this object (WebKit keeps a reference while its
    // processes end): its requests find no one to answer them.
    if (context_) g_object_set_data(G_OBJECT(context_.get()), kOwnerKey, nullptr);
  }

  void start() {
    // A web context of its own: its own web process, so that a picture being
    // painted never holds up the window's page, and nothing stored. Its
    // scheme answers the pages' assets and takes the painted pictures.
    context_.reset(webkit_web_context_new_ephemeral());
    g_object_set_data(G_OBJECT(context_.get()), kOwnerKey, this);
    const std::string scheme(assets::kScheme);
    webkit_web_context_register_uri_scheme(context_.get(), scheme.c_str(), on_request,
                                           context_.get(), nullptr);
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
  static constexpr const char* kOwnerKey = "korva-hidden-render";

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

  // Every request of the hidden page: a painted picture for the job being
  // painted, else an asset.
  static void on_request(WebKitURISchemeRequest* request, gpointer context) {
    auto* render = static_cast<HiddenRender*>(g_object_get_data(G_OBJECT(context), kOwnerKey));
    const std::optional<std::size_t> job = painted_job(webkit_uri_scheme_request_get_uri(request));
    if (render == nullptr || (job && render->finished_)) {
      answer_request(request, assets::Response{503, "text/plain", "closing"});
    } else if (job) {
      render->take_picture(request, *job);
    } else {
      answer_from_assets(request, render->assets_);
    }
  }

  void take_picture(WebKitURISchemeRequest* request, std::size_t job) {
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (method == nullptr || std::string_view(method) != "POST" || job != outcome_.pngs.size() ||
        job >= jobs_.size()) {
      answer_request(request, assets::Response{400, "text/plain", "not the picture asked for"});
      return;
    }
    std::optional<std::vector<std::uint8_t>> png = read_body(request);
    if (!png) {
      answer_request(request, assets::Response{400, "text/plain", "no picture"});
      return;
    }
    outcome_.pngs.push_back(std::move(*png));
    answer_request(request, assets::Response{204, "text/plain", ""});
    // The next job, or the end, once WebKit is done with this request.
    if (next_step_ == 0) next_step_ = g_idle_add(on_next_step, this);
  }

  static gboolean on_next_step(gpointer self) {
    auto* render = static_cast<HiddenRender*>(self);
    render->next_step_ = 0;
    render->paint_next();
    return G_SOURCE_REMOVE;
  }

  void paint_next() {
    if (finished_) return;
    if (outcome_.pngs.size() == jobs_.size()) {
      finish("");
      return;
    }
    if (asked_ > outcome_.pngs.size()) return;  // this job's picture is on its way
    const RenderJob& job = jobs_[outcome_.pngs.size()];
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "job", "i", static_cast<int>(outcome_.pngs.size()));
    g_variant_dict_insert(&arguments, "width", "i", job.width);
    g_variant_dict_insert(&arguments, "height", "i", job.height);
    g_variant_dict_insert(&arguments, "pattern", "i", job.pattern);
    g_variant_dict_insert(&arguments, "palette", "i", job.palette);
    // A JavaScript number: exact for every seed the command line accepts.
    g_variant_dict_insert(&arguments, "seed", "d", static_cast<double>(job.seed));
    g_variant_dict_insert(&arguments, "inverted", "i", job.inverted ? 1 : 0);
    ++asked_;
    const std::string script = painting_script();
    const std::string source = std::string(assets::kOrigin) + "/korva-render.js";
    webkit_web_view_call_async_javascript_function(
        view_.get(), script.c_str(), -1, g_variant_dict_end(&arguments), nullptr, source.c_str(),
        cancellable_.get(), on_painted, this);
  }

  // The painting script has ended; its picture, if it made one, was taken
  // before (take_picture), which moves on to the next job.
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
        static_cast<HiddenRender*>(self)->fail_soon("o motor falhou ao pintar: " + message);
      return;
    }
    auto* render = static_cast<HiddenRender*>(self);
    ++render->answered_;
    if (render->outcome_.pngs.size() < render->answered_)
      render->finish("o motor não devolveu uma imagem");
  }

  // A painting that fails because its web process has ended is answered
  // before WebKit says the process ended: the failure waits for that word
  // until the loop is idle, so the text names the real cause.
  void fail_soon(std::string error) {
    if (finished_ || failure_ != 0) return;
    pending_error_ = std::move(error);
    failure_ = g_idle_add(on_failure, this);
  }

  static gboolean on_failure(gpointer self) {
    auto* render = static_cast<HiddenRender*>(self);
    render->failure_ = 0;
    render->finish(std::move(render->pending_error_));
    return G_SOURCE_REMOVE;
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
  std::size_t asked_ = 0;     // paintings asked of the page
  std::size_t answered_ = 0;  // paintings the page has ended
  Owned<WebKitWebContext> context_;
  Owned<WebKitWebView> view_;
  Owned<GCancellable> cancellable_;
  std::vector<std::unique_ptr<Connection>> connections_;
  guint timer_ = 0;
  guint next_step_ = 0;
  guint failure_ = 0;
  std::string pending_error_;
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
