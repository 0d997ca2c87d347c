#include "shell/gtk/output_modes.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#include <wayland-client.h>
#endif
#ifdef GDK_WINDOWING_X11
#include <X11/extensions/Xrandr.h>
#include <gdk/gdkx.h>
#endif

namespace korva::shell::gtk {
namespace {

#ifdef GDK_WINDOWING_WAYLAND
// Wayland: the registry's outputs, bound on an event queue of our own (GDK's
// queue and its listeners are left alone), their first events read with two
// round trips, then released.
namespace wayland {

// The most recent wl_output version whose events are read here and that can
// be released (version 3 added the release request).
constexpr std::uint32_t kOutputVersion = 3;

struct Output {
  wl_output* proxy = nullptr;
  std::uint32_t version = 0;
  OutputFacts facts;
};

struct Listing {
  std::vector<std::unique_ptr<Output>> outputs;  // the listeners hold their addresses
};

OutputTurn turn_of(std::int32_t transform) {
  switch (transform) {
    case WL_OUTPUT_TRANSFORM_90:
    case WL_OUTPUT_TRANSFORM_FLIPPED_90:
      return OutputTurn::quarter;
    case WL_OUTPUT_TRANSFORM_180:
    case WL_OUTPUT_TRANSFORM_FLIPPED_180:
      return OutputTurn::half;
    case WL_OUTPUT_TRANSFORM_270:
    case WL_OUTPUT_TRANSFORM_FLIPPED_270:
      return OutputTurn::three_quarters;
    default:
      return OutputTurn::none;
  }
}

void on_geometry(void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                 std::int32_t, const char*, const char*, std::int32_t transform) {
  static_cast<Output*>(data)->facts.turn = turn_of(transform);
}

void on_mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
             std::int32_t) {
  if ((flags & static_cast<std::uint32_t>(WL_OUTPUT_MODE_CURRENT)) == 0) return;
  static_cast<Output*>(data)->facts.mode = toolbox::PixelSize{width, height};
}

void on_done(void*, wl_output*) {}
void on_scale(void*, wl_output*, std::int32_t) {}
void on_name(void*, wl_output*, const char*) {}
void on_description(void*, wl_output*, const char*) {}

constexpr wl_output_listener kOutputListener = {on_geometry, on_mode,  on_done,
                                                 on_scale,    on_name, on_description};

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version) {
  if (std::string_view(interface) != wl_output_interface.name) return;
  auto output = std::make_unique<Output>();
  output->version = std::min(version, kOutputVersion);
  output->proxy = static_cast<wl_output*>(
      wl_registry_bind(registry, name, &wl_output_interface, output->version));
  if (output->proxy == nullptr) return;
  wl_output_add_listener(output->proxy, &kOutputListener, output.get());
  static_cast<Listing*>(data)->outputs.push_back(std::move(output));
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {on_global, on_global_remove};

// The queue, the display's wrapper on it and the registry, destroyed in the
// reverse order (the outputs first).
class Session {
 public:
  explicit Session(wl_display* display) : display_(display) {
    queue_ = wl_display_create_queue(display_);
    if (queue_ == nullptr) return;
    wrapper_ = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    if (wrapper_ == nullptr) return;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper_), queue_);
    registry_ = wl_display_get_registry(wrapper_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() {
    for (const auto& output : listing_.outputs) {
      if (output->version >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
        wl_output_release(output->proxy);
      } else {
        wl_output_destroy(output->proxy);
      }
    }
    if (registry_ != nullptr) wl_registry_destroy(registry_);
    if (wrapper_ != nullptr) wl_proxy_wrapper_destroy(wrapper_);
    if (queue_ != nullptr) {
      // The release requests go out before the queue is gone.
      wl_display_flush(display_);
      wl_event_queue_destroy(queue_);
    }
  }

  std::vector<OutputFacts> outputs() {
    if (registry_ == nullptr) return {};
    wl_registry_add_listener(registry_, &kRegistryListener, &listing_);
    // The first round trip lists the globals (binding each output), the
    // second brings each output's geometry and modes.
    if (wl_display_roundtrip_queue(display_, queue_) < 0) return {};
    if (wl_display_roundtrip_queue(display_, queue_) < 0) return {};
    std::vector<OutputFacts> facts;
    for (const auto& output : listing_.outputs) facts.push_back(output->facts);
    return facts;
  }

 private:
  wl_display* display_;
  wl_event_queue* queue_ = nullptr;
  wl_display* wrapper_ = nullptr;
  wl_registry* registry_ = nullptr;
  Listing listing_;
};

}  // namespace wayland
#endif

#ifdef GDK_WINDOWING_X11
// X11: the CRTCs that show something, each with its mode's size and rotation.
namespace x11 {

struct ResourcesFree {
  void operator()(XRRScreenResources* resources) const { XRRFreeScreenResources(resources); }
};
struct CrtcFree {
  void operator()(XRRCrtcInfo* crtc) const { XRRFreeCrtcInfo(crtc); }
};

OutputTurn turn_of(Rotation rotation) {
  if ((rotation & RR_Rotate_90) != 0) return OutputTurn::quarter;
  if ((rotation & RR_Rotate_180) != 0) return OutputTurn::half;
  if ((rotation & RR_Rotate_270) != 0) return OutputTurn::three_quarters;
  return OutputTurn::none;
}

std::vector<OutputFacts> outputs(Display* display) {
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  // XRRGetScreenResourcesCurrent is RandR 1.3.
  if (XRRQueryExtension(display, &event_base, &error_base) == False ||
      XRRQueryVersion(display, &major, &minor) == 0 || major < 1 || (major == 1 && minor < 3))
    return {};
  const std::unique_ptr<XRRScreenResources, ResourcesFree> resources(
      XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display)));
  if (!resources) return {};
  const std::span<const RRCrtc> crtcs(resources->crtcs, static_cast<std::size_t>(resources->ncrtc));
  const std::span<const XRRModeInfo> modes(resources->modes,
                                           static_cast<std::size_t>(resources->nmode));
  std::vector<OutputFacts> facts;
  for (const RRCrtc id : crtcs) {
    const std::unique_ptr<XRRCrtcInfo, CrtcFree> crtc(XRRGetCrtcInfo(display, resources.get(), id));
    if (!crtc || crtc->mode == None || crtc->noutput == 0) continue;
    const auto mode = std::ranges::find(modes, crtc->mode, &XRRModeInfo::id);
    if (mode == modes.end()) continue;
    facts.push_back(OutputFacts{
        toolbox::PixelSize{static_cast<int>(mode->width), static_cast<int>(mode->height)},
        turn_of(crtc->rotation), std::nullopt, 1});
  }
  return facts;
}

}  // namespace x11
#endif

}  // namespace

std::vector<OutputFacts> output_modes(GdkDisplay* display) {
  if (display == nullptr) return {};
#ifdef GDK_WINDOWING_WAYLAND
  if (GDK_IS_WAYLAND_DISPLAY(display)) {
    wayland::Session session(gdk_wayland_display_get_wl_display(display));
    return session.outputs();
  }
#endif
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_DISPLAY(display)) return x11::outputs(GDK_DISPLAY_XDISPLAY(display));
#endif
  return {};
}

}  // namespace korva::shell::gtk
