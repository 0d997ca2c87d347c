// The monitors from what the display server says of its outputs: each one's
// name, its place in the layout, what it shows in device pixels (the current
// mode, turned as the output is turned), its scale and which is primary. The
// toolkit's logical size times its whole-number scale is only the last resort
// for the device pixels: on a fractionally scaled output it is too large (a
// 3840 x 2160 mode at scale 1.5 is 2560 x 1440 logical pixels at scale 2,
// 5120 x 2880). No toolkit types.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "screens/monitors.hpp"
#include "toolbox/pixel_size.hpp"

namespace korva::shell {

// One output as the display server and the toolkit describe it.
struct OutputFacts {
  // The connector's name (a Wayland output's or its xdg_output's, a RandR
  // monitor's or output's); empty when nothing said it.
  std::string name;
  // The current mode in the output's own pixels, before the turn; nothing when
  // the server did not say.
  std::optional<toolbox::PixelSize> mode;
  screens::Rotation turn = screens::Rotation::none;
  // Its place and size in the layout's logical pixels as the compositor lays
  // it out (an xdg_output's logical position and size, a RandR monitor's or
  // CRTC's pixels, GDK's geometry); nothing when it did not say.
  std::optional<screens::Rect> layout;
  // Its top left corner in the layout where `layout` is unknown (a Wayland
  // output's geometry).
  int x = 0;
  int y = 0;
  // The whole-number scale the server or the toolkit gives (a Wayland
  // output's, GDK's scale factor).
  int scale = 1;
  bool primary = false;
};

// The size the output shows in device pixels: its mode turned, else its
// layout size times its whole-number scale; nothing when neither gives
// positive sides.
std::optional<toolbox::PixelSize> device_size(const OutputFacts& output);

// The monitors the outputs are, in their order. An output without a size in
// device pixels is left out. Each keeps:
//   - device: device_size();
//   - layout: what the compositor says of its place, else its corner (x, y)
//     with its device size divided by its whole-number scale;
//   - scale: device width / layout width;
//   - rotation: its turn;
//   - primary: the first that says so is the one primary; when none does,
//     the first monitor (as the toolkit counts it);
//   - name: its own, unless it is empty or an earlier output has it: then
//     "monitor-N", N its place in the list from 1 (the next number no other
//     monitor has, should another hold that name).
// Mirrored outputs (the same place and size) stay apart, each with its name.
screens::Monitors monitors_of(std::span<const OutputFacts> outputs);

// The monitor of `monitors` that holds the most of `window` (a rectangle of
// the layout), the first of equals; null when none holds any of it.
const screens::Monitor* holding_most(const screens::Monitors& monitors,
                                     const screens::Rect& window);

// The monitor of `monitors` that the toolkit describes with `geometry` (in
// its logical pixels), its whole-number `scale` and `model`: the first whose
// layout is that geometry, else that geometry times the scale (GDK on X11
// divides the screen's pixels by its scale), else the first named as the
// model. Null when none is.
const screens::Monitor* toolkit_monitor(const screens::Monitors& monitors,
                                        const screens::Rect& geometry, int scale,
                                        std::string_view model);

}  // namespace korva::shell
