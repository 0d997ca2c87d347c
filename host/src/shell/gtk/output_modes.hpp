// The outputs' current modes as the display server reports them: on Wayland
// each wl_output's current mode and transform, on X11 each RandR CRTC's mode
// and rotation. GDK's monitors know only a logical size and a whole-number
// scale (shell/monitor_size.hpp says why that is not enough).
#pragma once

#include <gdk/gdk.h>

#include <vector>

#include "shell/monitor_size.hpp"

namespace korva::shell::gtk {

// Asked afresh at every call, on the thread that runs GDK's loop (or, with no
// loop running, the thread that opened the display). Empty when the server
// cannot be asked (another backend, no RandR 1.3) or names no output.
std::vector<OutputFacts> output_modes(GdkDisplay* display);

}  // namespace korva::shell::gtk
