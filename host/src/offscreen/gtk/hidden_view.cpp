#include "offscreen/gtk/hidden_view.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "language/translate.hpp"
#include "offscreen/painting_script.hpp"
#include "pixels/uploads.hpp"
#include "shell/gtk/scheme.hpp"
#include "shell/gtk/web_settings.hpp"

namespace korva::offscreen::gtk {
namespace {

using ownership::Connection;
using ownership::Owned;
using shell::gtk::answer_from_assets;
using shell::gtk::answer_request;

// Past this the web view is taken to be stuck (a 7680 x 4320 picture takes a
// few seconds here).
constexpr guint kTimeLimitSeconds = 120;

// The body of a painted picture's request is the picture's name in the
// uploads (pixels/strip_address.hpp).
constexpr gsize kMaxNameBytes = pixels::kMaxPictureName;

// Marks the web context with the view it paints for.
constexpr const char* kOwnerKey = "korva-hidden-view";

// The pages' hand-over module (js/handover.js), which the painting script
// imports, and the engine it paints with.
constexpr std::string_view kHandOverPath = "/js/handover.js";
constexpr std::string_view kEnginePath = "/js/engine.js";

// Both modules are fetched and compiled while the page loads, so the first
// painting's import finds them ready.
std::string document() {
  const std::string origin(assets::kOrigin);
  return "<!DOCTYPE html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>Korva</title>"
         "<link rel=\"modulepreload\" href=\"" +
         origin + std::string(kHandOverPath) + "\"><link rel=\"modulepreload\" href=\"" + origin +
         std::string(kEnginePath) + "\"></head><body></body></html>";
}

// The picture's name a request carries, or nothing when it has none or too much.
std::optional<std::string> read_name(WebKitURISchemeRequest* request) {
  const auto body = shell::gtk::request_body(request, kMaxNameBytes);
  if (!body || body->empty()) return std::nullopt;
  return std::string(body->begin(), body->end());
}

// A canvas's pieces as painting_script.js reads them; "" for none.
std::string pieces_json(const std::vector<RenderPiece>& pieces) {
  if (pieces.empty()) return {};
  auto rect = [](const screens::Rect& r) {
    return "{\"x\":" + std::to_string(r.x) + ",\"y\":" + std::to_string(r.y) +
           ",\"width\":" + std::to_string(r.width) + ",\"height\":" + std::to_string(r.height) +
           "}";
  };
  std::string json = "[";
  for (const RenderPiece& piece : pieces) {
    json += (json.size() > 1 ? "," : "") + std::string("{\"pattern\":") +
            std::to_string(piece.pattern) + ",\"palette\":" + std::to_string(piece.palette) +
            ",\"seed\":" + std::to_string(piece.seed) +
            ",\"inverted\":" + (piece.inverted ? "true" : "false") +
            ",\"frame\":" + rect(piece.frame) + ",\"clip\":" + rect(piece.clip) + "}";
  }
  return json + "]";
}

// The page script's arguments for `count` jobs from `index`, which paint the
// same canvas (see painting_script.js).
GVariant* script_arguments(std::span<const RenderJob> jobs, std::size_t index, std::size_t count) {
  const RenderJob& job = jobs[index];
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  const std::string handover = std::string(assets::kOrigin) + std::string(kHandOverPath);
  // Each picture's area (x, y, width, height; a width of 0: all of the
  // canvas) and its painted-picture address.
  std::string areas = "[";
  std::string destinations = "[";
  for (std::size_t i = index; i < index + count; ++i) {
    const screens::Rect& a = jobs[i].area;
    areas += (i > index ? "," : "") + std::string("[") + std::to_string(a.x) + "," +
             std::to_string(a.y) + "," + std::to_string(a.width) + "," + std::to_string(a.height) +
             "]";
    destinations += (i > index ? "," : "") + std::string("\"") + std::string(kPaintedPath) +
                    std::to_string(i) + "\"";
  }
  areas += "]";
  destinations += "]";
  g_variant_dict_insert(&arguments, "handover", "s", handover.c_str());
  g_variant_dict_insert(&arguments, "destinations", "s", destinations.c_str());
  g_variant_dict_insert(&arguments, "areas", "s", areas.c_str());
  g_variant_dict_insert(&arguments, "width", "i", job.width);
  g_variant_dict_insert(&arguments, "height", "i", job.height);
  g_variant_dict_insert(&arguments, "pattern", "i", job.pattern);
  g_variant_dict_insert(&arguments, "palette", "i", job.palette);
  // A JavaScript number: exact for every seed the command line accepts.
  g_variant_dict_insert(&arguments, "seed", "d", static_cast<double>(job.seed));
  g_variant_dict_insert(&arguments, "inverted", "i", job.inverted ? 1 : 0);
  g_variant_dict_insert(&arguments, "pieces", "s", pieces_json(job.pieces).c_str());
  return g_variant_dict_end(&arguments);
}

}  // namespace

HiddenView::HiddenView(const assets::AssetTable& assets, std::span<const RenderJob> jobs,
                       std::function<void(RenderOutcome)> done)
    : assets_(assets), progress_(jobs), done_(std::move(done)) {}

HiddenView::~HiddenView() {
  connections_.clear();
  if (timer_ != 0) g_source_remove(timer_);
  if (next_step_ != 0) g_source_remove(next_step_);
  if (failure_ != 0) g_source_remove(failure_);
  if (cancellable_) g_cancellable_cancel(cancellable_.get());
  // The context may outlive this object (WebKit keeps a reference while its
  // processes end): its requests find no one to answer them.
  if (context_) g_object_set_data(G_OBJECT(context_.get()), kOwnerKey, nullptr);
}

void HiddenView::start() {
  // A web context of its own: its own web process, so that a picture being
  // painted never holds up the window's page, and nothing stored. Its scheme
  // answers the pages' assets and takes the painted pictures.
  context_.reset(webkit_web_context_new_ephemeral());
  g_object_set_data(G_OBJECT(context_.get()), kOwnerKey, this);
  const std::string scheme(assets::kScheme);
  webkit_web_context_register_uri_scheme(context_.get(), scheme.c_str(), on_request, context_.get(),
                                         nullptr);
  const Owned<WebKitSettings> settings = shell::gtk::page_settings();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                            "settings", settings.get(), nullptr));
  if (view == nullptr) {
    finish(language::tr("não foi possível criar a visão web que pinta"));
    return;
  }
  view_ = ownership::sink(view);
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

void HiddenView::on_load(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event == WEBKIT_LOAD_FINISHED) static_cast<HiddenView*>(self)->paint_next();
}

gboolean HiddenView::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                                    gpointer self) {
  static_cast<HiddenView*>(self)->finish(
      language::fill(language::tr("a página que pinta não carregou: %s"), {error->message}));
  return TRUE;
}

void HiddenView::on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                               gpointer self) {
  // What it was handing over goes with it.
  shell::gtk::drop_pictures_of(view);
  static_cast<HiddenView*>(self)->finish(
      reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
          ? language::tr("o processo da visão web passou do limite de memória")
          : language::tr("o processo da visão web terminou de repente"));
}

gboolean HiddenView::on_time_limit(gpointer self) {
  auto* hidden = static_cast<HiddenView*>(self);
  hidden->timer_ = 0;
  // TRANSLATORS: %s is a number of seconds.
  hidden->finish(language::fill(language::tr("a visão web não terminou de pintar em %s s"),
                                {std::to_string(kTimeLimitSeconds)}));
  return G_SOURCE_REMOVE;
}

// Every request of the hidden page: a painted picture for the job being
// painted, else an asset.
void HiddenView::on_request(WebKitURISchemeRequest* request, gpointer context) {
  auto* hidden = static_cast<HiddenView*>(g_object_get_data(G_OBJECT(context), kOwnerKey));
  if (shell::gtk::answer_from_pixels(request)) return;
  const std::optional<std::size_t> job = painted_job(webkit_uri_scheme_request_get_uri(request));
  if (hidden == nullptr || (job && hidden->progress_.finished())) {
    answer_request(request, assets::Response{503, "text/plain", "closing"});
  } else if (job) {
    hidden->take_picture(request, *job);
  } else {
    answer_from_assets(request, hidden->assets_);
  }
}

void HiddenView::take_picture(WebKitURISchemeRequest* request, std::size_t job) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method == nullptr || !progress_.expects(job, method)) {
    answer_request(request, assets::Response{400, "text/plain", "not the picture asked for"});
    return;
  }
  const std::optional<std::string> name = read_name(request);
  if (!name) {
    answer_request(request, assets::Response{400, "text/plain", "no picture"});
    return;
  }
  toolbox::Result<std::vector<std::uint8_t>> png = pixels::page_pictures().take(*name);
  if (!png.ok()) {
    answer_request(request, assets::Response{422, "text/plain; charset=utf-8", png.error()});
    finish(language::fill(language::tr("a imagem pintada não virou PNG: %s"), {png.error()}));
    return;
  }
  progress_.take(std::move(png.value()));
  answer_request(request, assets::Response{204, "text/plain", ""});
  // The next job, or the end, once WebKit is done with this request.
  if (next_step_ == 0) next_step_ = g_idle_add(on_next_step, this);
}

gboolean HiddenView::on_next_step(gpointer self) {
  auto* hidden = static_cast<HiddenView*>(self);
  hidden->next_step_ = 0;
  hidden->paint_next();
  return G_SOURCE_REMOVE;
}

void HiddenView::paint_next() {
  const RenderProgress::Step step = progress_.next();
  switch (step.kind) {
    case RenderProgress::Step::Kind::wait:
      return;
    case RenderProgress::Step::Kind::finish:
      finish("");
      return;
    case RenderProgress::Step::Kind::paint:
      break;
  }
  const std::string script(painting_script());
  const std::string source = std::string(assets::kOrigin) + "/korva-render.js";
  webkit_web_view_call_async_javascript_function(
      view_.get(), script.c_str(), -1, script_arguments(progress_.jobs(), step.job, step.count),
      nullptr, source.c_str(), cancellable_.get(), on_painted, this);
}

// The painting script has ended; its picture, if it made one, was taken
// before (take_picture), which moves on to the next job.
void HiddenView::on_painted(GObject* view, GAsyncResult* result, gpointer self) {
  Owned<GError> error;
  const Owned<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(view), result, ownership::out(error)));
  if (error) {
    // Cancelled: the view object is gone; touch nothing.
    if (!g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED))
      static_cast<HiddenView*>(self)->fail_soon(
          language::fill(language::tr("o motor falhou ao pintar: %s"), {error->message}));
    return;
  }
  auto* hidden = static_cast<HiddenView*>(self);
  if (auto failure = hidden->progress_.painting_ended()) hidden->finish(std::move(*failure));
}

// A painting that fails because its web process has ended is answered before
// WebKit says the process ended: the failure waits for that word until the
// loop is idle, so the text names the real cause.
void HiddenView::fail_soon(std::string error) {
  if (progress_.finished() || failure_ != 0) return;
  pending_error_ = std::move(error);
  failure_ = g_idle_add(on_failure, this);
}

gboolean HiddenView::on_failure(gpointer self) {
  auto* hidden = static_cast<HiddenView*>(self);
  hidden->failure_ = 0;
  hidden->finish(std::move(hidden->pending_error_));
  return G_SOURCE_REMOVE;
}

void HiddenView::finish(std::string error) {
  std::optional<RenderOutcome> outcome = progress_.finish(std::move(error));
  if (!outcome) return;
  if (timer_ != 0) {
    g_source_remove(timer_);
    timer_ = 0;
  }
  done_(std::move(*outcome));
}

}  // namespace korva::offscreen::gtk
