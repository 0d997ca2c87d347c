#include "shell/gtk/randr_outputs.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#ifdef GDK_WINDOWING_X11
#include <X11/extensions/Xrandr.h>
#include <gdk/gdkx.h>
#endif

namespace korva::shell::gtk {

#ifdef GDK_WINDOWING_X11
namespace {

struct ResourcesFree {
  void operator()(XRRScreenResources* resources) const { XRRFreeScreenResources(resources); }
};
struct CrtcFree {
  void operator()(XRRCrtcInfo* crtc) const { XRRFreeCrtcInfo(crtc); }
};
struct OutputFree {
  void operator()(XRROutputInfo* output) const { XRRFreeOutputInfo(output); }
};
struct MonitorsFree {
  void operator()(XRRMonitorInfo* monitors) const { XRRFreeMonitors(monitors); }
};
struct XFreeText {
  void operator()(char* text) const { XFree(text); }
};
using Resources = std::unique_ptr<XRRScreenResources, ResourcesFree>;
using Crtc = std::unique_ptr<XRRCrtcInfo, CrtcFree>;
using OutputInfo = std::unique_ptr<XRROutputInfo, OutputFree>;

// The server's errors while the lists are read (an output unplugged between
// two requests) are ignored instead of ending the program, as GDK's handler
// would.
class ErrorTrap {
 public:
  explicit ErrorTrap(GdkDisplay* display) : display_(display) {
    gdk_x11_display_error_trap_push(display_);
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  ~ErrorTrap() { gdk_x11_display_error_trap_pop_ignored(display_); }

 private:
  GdkDisplay* display_;
};

bool has_randr(Display* display, int least_minor) {
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  return XRRQueryExtension(display, &event_base, &error_base) != False &&
         XRRQueryVersion(display, &major, &minor) != 0 &&
         (major > 1 || (major == 1 && minor >= least_minor));
}

screens::Rotation rotation_of(::Rotation rotation) {
  if ((rotation & RR_Rotate_90) != 0) return screens::Rotation::quarter;
  if ((rotation & RR_Rotate_180) != 0) return screens::Rotation::half;
  if ((rotation & RR_Rotate_270) != 0) return screens::Rotation::three_quarters;
  return screens::Rotation::none;
}

std::optional<toolbox::PixelSize> mode_size(const XRRScreenResources& resources, RRMode id) {
  const std::span<const XRRModeInfo> modes(resources.modes,
                                           static_cast<std::size_t>(resources.nmode));
  const auto mode = std::ranges::find(modes, id, &XRRModeInfo::id);
  if (mode == modes.end()) return std::nullopt;
  return toolbox::PixelSize{static_cast<int>(mode->width), static_cast<int>(mode->height)};
}

screens::Rect place_of(const XRRCrtcInfo& crtc) {
  return screens::Rect{crtc.x, crtc.y, static_cast<int>(crtc.width), static_cast<int>(crtc.height)};
}

Resources resources_of(Display* display) {
  return Resources(XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display)));
}

// The CRTC that shows `output`, or null.
Crtc crtc_of(Display* display, XRRScreenResources& resources, RROutput output) {
  const OutputInfo info(XRRGetOutputInfo(display, &resources, output));
  if (!info || info->crtc == None) return nullptr;
  return Crtc(XRRGetCrtcInfo(display, &resources, info->crtc));
}

std::vector<OutputFacts> monitors(Display* display) {
  if (!has_randr(display, 5)) return {};
  const Resources resources = resources_of(display);
  int count = 0;
  const std::unique_ptr<XRRMonitorInfo, MonitorsFree> list(
      XRRGetMonitors(display, DefaultRootWindow(display), True, &count));
  if (!list || count <= 0) return {};
  std::vector<OutputFacts> facts;
  for (const XRRMonitorInfo& monitor : std::span(list.get(), static_cast<std::size_t>(count))) {
    OutputFacts output;
    if (const std::unique_ptr<char, XFreeText> name(XGetAtomName(display, monitor.name)); name)
      output.name = name.get();
    output.layout = screens::Rect{monitor.x, monitor.y, monitor.width, monitor.height};
    output.primary = monitor.primary != False;
    // The turn is its first output's CRTC's, and so is the mode where that
    // CRTC is the whole monitor (not where the monitor is a part of a CRTC or
    // is made of several, as `xrandr --setmonitor` makes them).
    if (resources && monitor.noutput > 0) {
      if (const Crtc crtc = crtc_of(display, *resources, monitor.outputs[0])) {
        output.turn = rotation_of(crtc->rotation);
        if (place_of(*crtc) == *output.layout) output.mode = mode_size(*resources, crtc->mode);
      }
    }
    facts.push_back(std::move(output));
  }
  return facts;
}

std::vector<OutputFacts> crtcs(Display* display) {
  // XRRGetScreenResourcesCurrent and XRRGetOutputPrimary are RandR 1.3.
  if (!has_randr(display, 3)) return {};
  const Resources resources = resources_of(display);
  if (!resources) return {};
  const RROutput primary = XRRGetOutputPrimary(display, DefaultRootWindow(display));
  std::vector<OutputFacts> facts;
  for (const RRCrtc id : std::span(resources->crtcs, static_cast<std::size_t>(resources->ncrtc))) {
    const Crtc crtc(XRRGetCrtcInfo(display, resources.get(), id));
    if (!crtc || crtc->mode == None || crtc->noutput == 0) continue;
    const std::span<const RROutput> shown(crtc->outputs, static_cast<std::size_t>(crtc->noutput));
    OutputFacts output;
    output.mode = mode_size(*resources, crtc->mode);
    if (!output.mode) continue;
    output.turn = rotation_of(crtc->rotation);
    output.layout = place_of(*crtc);
    output.primary = primary != None && std::ranges::find(shown, primary) != shown.end();
    if (const OutputInfo info(XRRGetOutputInfo(display, resources.get(), shown.front())); info)
      output.name.assign(info->name, static_cast<std::size_t>(std::max(info->nameLen, 0)));
    facts.push_back(std::move(output));
  }
  return facts;
}

// `read` of `display`'s X server, its errors trapped; nothing on another backend.
std::vector<OutputFacts> trapped(GdkDisplay* display, std::vector<OutputFacts> (*read)(Display*)) {
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return {};
  const ErrorTrap trap(display);
  return read(GDK_DISPLAY_XDISPLAY(display));
}

}  // namespace

std::vector<OutputFacts> randr_monitors(GdkDisplay* display) { return trapped(display, monitors); }
std::vector<OutputFacts> randr_crtcs(GdkDisplay* display) { return trapped(display, crtcs); }

#else
std::vector<OutputFacts> randr_monitors(GdkDisplay*) { return {}; }
std::vector<OutputFacts> randr_crtcs(GdkDisplay*) { return {}; }
#endif

}  // namespace korva::shell::gtk
