#include "apply/plan.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "language/translate.hpp"
#include "screens/screen_size.hpp"

namespace korva::apply {
namespace {

using screens::Monitor;
using screens::Monitors;
using screens::Rect;
using screens::Spread;
using screens::Spreading;
using toolbox::Failure;
using toolbox::PixelSize;

Rect whole(PixelSize size) { return Rect{0, 0, size.width, size.height}; }

// The layout's box on a canvas: at the highest scale of its monitors, within
// screens::kMostPicturePixels.
struct LayoutCanvas {
  Rect box;  // in the layout's pixels
  double scale = 1;
  PixelSize size;

  // A rectangle of the layout on the canvas (edges rounded, so that
  // neighbours meet).
  [[nodiscard]] Rect place(const Rect& layout) const {
    auto at = [&](int coordinate, int origin) {
      return static_cast<int>(std::lround((coordinate - origin) * scale));
    };
    // Within the canvas, whose sides are rounded down.
    const int left = std::min(at(layout.x, box.x), size.width - 1);
    const int top = std::min(at(layout.y, box.y), size.height - 1);
    const int right = std::min(at(layout.x + layout.width, box.x), size.width);
    const int bottom = std::min(at(layout.y + layout.height, box.y), size.height);
    return Rect{left, top, std::max(1, right - left), std::max(1, bottom - top)};
  }
};

LayoutCanvas layout_canvas(const Monitors& monitors) {
  LayoutCanvas canvas;
  canvas.box = screens::layout_box(monitors);
  for (const Monitor& monitor : monitors) canvas.scale = std::max(canvas.scale, monitor.scale);
  const double pixels = canvas.box.width * canvas.scale * canvas.box.height * canvas.scale;
  const auto most = static_cast<double>(screens::kMostPicturePixels);
  if (pixels > most) canvas.scale *= std::sqrt(most / pixels);
  canvas.size =
      PixelSize{std::max(1, static_cast<int>(std::floor(canvas.box.width * canvas.scale))),
                std::max(1, static_cast<int>(std::floor(canvas.box.height * canvas.scale)))};
  return canvas;
}

std::string size_suffix(PixelSize size) {
  return "-" + std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Fills in the canvases of one variant (light, or the only one) and, for a
// pair, a copy of each with the dark variant and the dark files' names.
void add_variants(Plan& plan, std::vector<Canvas> canvases, Variants variants) {
  if (variants == Variants::one) {
    plan.canvases = std::move(canvases);
    return;
  }
  for (bool dark : {false, true}) {
    for (Canvas canvas : canvases) {
      for (Piece& piece : canvas.pieces) piece.composition.inverted = !dark;
      for (Handed& handed : canvas.handed) {
        handed.dark = dark;
        if (dark) handed.file_name = dark_file_name(handed.file_name);
      }
      plan.canvases.push_back(std::move(canvas));
    }
  }
}

keep::MonitorShows shows(const PlanRequest& request, const Monitor& monitor, Spread spread,
                         const Rect& frame) {
  catalogue::Composition composition = request.composition;
  if (request.variants == Variants::light_and_dark) composition.inverted = true;
  return keep::MonitorShows{monitor.name, composition, request.id, spread, frame, {}};
}

// One picture of `size` that every monitor shows whole.
Plan every_monitor(const PlanRequest& request, PixelSize size, const Monitors& monitors) {
  Plan plan;
  plan.spread = Spread::each;
  plan.placing = Placing::every;
  Canvas canvas{size,
                {Piece{request.composition, whole(size), whole(size)}},
                {Handed{whole(size), request.file_name, false, {}}}};
  add_variants(plan, {std::move(canvas)}, request.variants);
  for (const Monitor& monitor : monitors)
    plan.shown.push_back(shows(request, monitor, Spread::each, monitor.layout));
  return plan;
}

// Each of `chosen` its own picture at its size: one canvas per size.
std::vector<Canvas> apart(const PlanRequest& request, const std::vector<const Monitor*>& chosen) {
  std::vector<Canvas> canvases;
  for (const Monitor* monitor : chosen) {
    const PixelSize size = screens::screen_picture_size(monitor->device);
    const auto same =
        std::ranges::find_if(canvases, [&](const Canvas& canvas) { return canvas.size == size; });
    if (same != canvases.end()) {
      same->handed.front().monitors.push_back(monitor->name);
      continue;
    }
    const std::string name = with_suffix(request.file_name, size_suffix(size));
    canvases.push_back(Canvas{size,
                              {Piece{request.composition, whole(size), whole(size)}},
                              {Handed{whole(size), name, false, {monitor->name}}}});
  }
  return canvases;
}

Failure unknown_monitor(std::string_view name, const Monitors& monitors) {
  std::string known;
  for (const Monitor& monitor : monitors) known += (known.empty() ? "" : ", ") + monitor.name;
  // TRANSLATORS: a monitor's name, then the names of the monitors there are.
  return Failure{
      language::fill(language::tr("não há uma tela chamada \"%1$s\"; as telas são: %2$s"),
                     {std::string(name), known})};
}

Failure one_picture_only() {
  return Failure{language::tr(
      "esta área de trabalho só recebe uma imagem, que todas as telas mostram inteira: não é "
      "possível estender uma imagem por elas nem mudar uma tela só")};
}

}  // namespace

std::string with_suffix(std::string_view name, std::string_view suffix) {
  std::string out(name);
  const std::string_view extension = ".png";
  if (out.ends_with(extension)) {
    out.insert(out.size() - extension.size(), suffix);
  } else {
    out.append(suffix);
  }
  return out;
}

std::string dark_file_name(std::string_view light_file_name) {
  return with_suffix(light_file_name, catalogue::kDarkSuffix);
}

std::string file_safe(std::string_view monitor) {
  std::string out;
  for (const char c : monitor) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
    out.push_back(kept ? c : '_');
  }
  return out.empty() ? "_" : out;
}

toolbox::PixelSize span_size(const screens::Monitors& monitors) {
  if (monitors.empty()) return screens::kDefaultPicture;
  return layout_canvas(monitors).size;
}

std::vector<const Handed*> handed_files(const Plan& plan) {
  std::vector<const Handed*> files;
  for (const Canvas& canvas : plan.canvases)
    for (const Handed& handed : canvas.handed) files.push_back(&handed);
  return files;
}

toolbox::Result<Plan> plan_pictures(const PlanRequest& request, const Monitors& listed,
                                    Spreading spreading,
                                    std::span<const keep::MonitorShows> shown) {
  // A monitor that reports no pixels is none the pictures can be made for.
  Monitors monitors;
  for (const Monitor& monitor : listed) {
    if (monitor.device.width > 0 && monitor.device.height > 0 && monitor.layout.width > 0 &&
        monitor.layout.height > 0)
      monitors.push_back(monitor);
  }
  if (request.spread == Spread::monitor && !screens::find_monitor(monitors, request.monitor))
    return unknown_monitor(request.monitor, monitors);
  if (request.size) return every_monitor(request, *request.size, monitors);
  if (monitors.empty()) return every_monitor(request, screens::kDefaultPicture, monitors);
  if (monitors.size() == 1) {
    return every_monitor(request, screens::screen_picture_size(monitors.front().device), monitors);
  }
  if (spreading == Spreading::single) {
    if (request.spread != Spread::each) return one_picture_only();
    return every_monitor(request, screens::screen_picture_size(screens::largest(monitors)->device),
                         monitors);
  }

  Plan plan;
  plan.spread = request.spread;
  plan.monitor = request.monitor;
  const LayoutCanvas layout = layout_canvas(monitors);

  if (request.spread == Spread::span) {
    Canvas canvas{
        layout.size, {Piece{request.composition, whole(layout.size), whole(layout.size)}}, {}};
    if (spreading == Spreading::apart) {
      plan.placing = Placing::each;
      for (const Monitor& monitor : monitors) {
        canvas.handed.push_back(
            Handed{layout.place(monitor.layout),
                   with_suffix(request.file_name, "-span-" + file_safe(monitor.name)),
                   false,
                   {monitor.name}});
      }
    } else {
      plan.placing = Placing::span;
      canvas.handed.push_back(
          Handed{whole(layout.size), with_suffix(request.file_name, "-span"), false, {}});
    }
    add_variants(plan, {std::move(canvas)}, request.variants);
    for (const Monitor& monitor : monitors)
      plan.shown.push_back(shows(request, monitor, Spread::span, layout.box));
    return plan;
  }

  std::vector<const Monitor*> chosen;
  for (const Monitor& monitor : monitors)
    if (request.spread == Spread::each || monitor.name == request.monitor)
      chosen.push_back(&monitor);
  for (const Monitor* monitor : chosen)
    plan.shown.push_back(shows(request, *monitor, Spread::each, monitor->layout));

  const bool alone_repaints = request.spread == Spread::monitor && request.repaints_every_monitor;
  if (spreading == Spreading::apart && !alone_repaints) {
    plan.placing = Placing::each;
    add_variants(plan, apart(request, chosen), request.variants);
    return plan;
  }

  // One picture of the whole layout, each monitor's painting at its place;
  // for one monitor alone, the others as Korva remembers them.
  plan.placing = Placing::span;
  Canvas canvas{
      layout.size,
      {},
      {Handed{whole(layout.size), with_suffix(request.file_name, "-monitors"), false, {}}}};
  for (const Monitor& monitor : monitors) {
    const Rect at = layout.place(monitor.layout);
    const bool is_new = request.spread == Spread::each || monitor.name == request.monitor;
    const auto remembered = std::ranges::find(shown, monitor.name, &keep::MonitorShows::monitor);
    if (is_new || remembered == shown.end()) {
      canvas.pieces.push_back(Piece{request.composition, at, at});
      if (!is_new) plan.shown.push_back(shows(request, monitor, Spread::each, monitor.layout));
      continue;
    }
    const Rect frame = remembered->spread == Spread::span ? layout.place(remembered->frame) : at;
    canvas.pieces.push_back(Piece{remembered->composition, frame, at});
  }
  add_variants(plan, {std::move(canvas)}, request.variants);
  return plan;
}

}  // namespace korva::apply
