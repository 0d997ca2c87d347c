#include "shell/gtk/wayland_outputs.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#include <wayland-client.h>
#include <xdg-output-unstable-v1-client-protocol.h>
#endif

namespace korva::shell::gtk {

#ifdef GDK_WINDOWING_WAYLAND
namespace {

// The registry's outputs and the xdg-output manager, bound on an event queue
// of our own (GDK's queue and its listeners are left alone), their first
// events read with two round trips, then released.

// The most recent versions whose events are read here. wl_output 3 added the
// release request, 4 the name; mutter 43 offers 3, wlroots 0.15 4.
constexpr std::uint32_t kOutputVersion = 4;
// xdg-output 2 added the name; 3 sends the output's done for its own.
constexpr std::uint32_t kXdgOutputManagerVersion = 3;

struct Output {
  wl_output* proxy = nullptr;
  std::uint32_t version = 0;
  zxdg_output_v1* xdg = nullptr;
  OutputFacts facts;
  std::string output_name;                 // wl_output's
  std::string xdg_name;                    // xdg_output's
  std::optional<screens::Rect> xdg_place;  // the logical position, then its size
  bool xdg_sized = false;
};

struct Listing {
  std::vector<std::unique_ptr<Output>> outputs;  // the listeners hold their addresses
  zxdg_output_manager_v1* xdg_manager = nullptr;
};

Output& output_of(void* data) { return *static_cast<Output*>(data); }

screens::Rotation rotation_of(std::int32_t transform) {
  switch (transform) {
    case WL_OUTPUT_TRANSFORM_90:
    case WL_OUTPUT_TRANSFORM_FLIPPED_90:
      return screens::Rotation::quarter;
    case WL_OUTPUT_TRANSFORM_180:
    case WL_OUTPUT_TRANSFORM_FLIPPED_180:
      return screens::Rotation::half;
    case WL_OUTPUT_TRANSFORM_270:
    case WL_OUTPUT_TRANSFORM_FLIPPED_270:
      return screens::Rotation::three_quarters;
    default:
      return screens::Rotation::none;
  }
}

void on_geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t,
                 std::int32_t, const char*, const char*, std::int32_t transform) {
  OutputFacts& facts = output_of(data).facts;
  facts.x = x;
  facts.y = y;
  facts.turn = rotation_of(transform);
}

void on_mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
             std::int32_t) {
  if ((flags & static_cast<std::uint32_t>(WL_OUTPUT_MODE_CURRENT)) == 0) return;
  output_of(data).facts.mode = toolbox::PixelSize{width, height};
}

void on_done(void*, wl_output*) {}
void on_scale(void* data, wl_output*, std::int32_t factor) { output_of(data).facts.scale = factor; }
void on_name(void* data, wl_output*, const char* name) {
  output_of(data).output_name = name != nullptr ? name : "";
}
void on_description(void*, wl_output*, const char*) {}

constexpr wl_output_listener kOutputListener = {on_geometry, on_mode, on_done,
                                                on_scale,    on_name, on_description};

void on_logical_position(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
  Output& output = output_of(data);
  if (!output.xdg_place) output.xdg_place = screens::Rect{};
  output.xdg_place->x = x;
  output.xdg_place->y = y;
}

void on_logical_size(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
  Output& output = output_of(data);
  if (!output.xdg_place) output.xdg_place = screens::Rect{};
  output.xdg_place->width = width;
  output.xdg_place->height = height;
  output.xdg_sized = true;
}

void on_xdg_done(void*, zxdg_output_v1*) {}
void on_xdg_name(void* data, zxdg_output_v1*, const char* name) {
  output_of(data).xdg_name = name != nullptr ? name : "";
}
void on_xdg_description(void*, zxdg_output_v1*, const char*) {}

constexpr zxdg_output_v1_listener kXdgOutputListener = {
    on_logical_position, on_logical_size, on_xdg_done, on_xdg_name, on_xdg_description};

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version) {
  Listing& listing = *static_cast<Listing*>(data);
  const std::string_view kind(interface);
  if (kind == zxdg_output_manager_v1_interface.name && listing.xdg_manager == nullptr) {
    listing.xdg_manager = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface,
                         std::min(version, kXdgOutputManagerVersion)));
    return;
  }
  if (kind != wl_output_interface.name) return;
  auto output = std::make_unique<Output>();
  output->version = std::min(version, kOutputVersion);
  output->proxy = static_cast<wl_output*>(
      wl_registry_bind(registry, name, &wl_output_interface, output->version));
  if (output->proxy == nullptr) return;
  wl_output_add_listener(output->proxy, &kOutputListener, output.get());
  listing.outputs.push_back(std::move(output));
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {on_global, on_global_remove};

// What one output's events said, as facts: the compositor's layout where
// xdg-output gave both its place and its size, the connector's name from
// either.
OutputFacts facts_of(const Output& output) {
  OutputFacts facts = output.facts;
  facts.name = !output.output_name.empty() ? output.output_name : output.xdg_name;
  if (output.xdg_place && output.xdg_sized) facts.layout = output.xdg_place;
  return facts;
}

// The queue, the display's wrapper on it and the registry, destroyed in the
// reverse order (the outputs and the manager first).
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
      if (output->xdg != nullptr) zxdg_output_v1_destroy(output->xdg);
      if (output->version >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
        wl_output_release(output->proxy);
      } else {
        wl_output_destroy(output->proxy);
      }
    }
    if (listing_.xdg_manager != nullptr) zxdg_output_manager_v1_destroy(listing_.xdg_manager);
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
    // The first round trip lists the globals (binding each output and the
    // manager); each output's xdg_output is asked for once both are known,
    // and the second brings every output's events and its xdg_output's.
    if (wl_display_roundtrip_queue(display_, queue_) < 0) return {};
    if (listing_.xdg_manager != nullptr) {
      for (const auto& output : listing_.outputs) {
        output->xdg = zxdg_output_manager_v1_get_xdg_output(listing_.xdg_manager, output->proxy);
        if (output->xdg != nullptr)
          zxdg_output_v1_add_listener(output->xdg, &kXdgOutputListener, output.get());
      }
    }
    if (wl_display_roundtrip_queue(display_, queue_) < 0) return {};
    std::vector<OutputFacts> facts;
    for (const auto& output : listing_.outputs) facts.push_back(facts_of(*output));
    return facts;
  }

 private:
  wl_display* display_;
  wl_event_queue* queue_ = nullptr;
  wl_display* wrapper_ = nullptr;
  wl_registry* registry_ = nullptr;
  Listing listing_;
};

}  // namespace

std::vector<OutputFacts> wayland_outputs(GdkDisplay* display) {
  if (display == nullptr || !GDK_IS_WAYLAND_DISPLAY(display)) return {};
  Session session(gdk_wayland_display_get_wl_display(display));
  return session.outputs();
}

#else
std::vector<OutputFacts> wayland_outputs(GdkDisplay*) { return {}; }
#endif

}  // namespace korva::shell::gtk
