// What an X server says of its monitors through RandR: the monitors of RandR
// 1.5 (each one's name, place and size in the screen's pixels, whether it is
// primary; its output's CRTC for the mode and the rotation), else the CRTCs
// that show something (RandR 1.3: each one's first output's name, its place,
// mode and rotation). On X11 the layout is the screen's pixels, so a
// monitor's layout size is its size in device pixels at scale 1.
#pragma once

#include <gdk/gdk.h>

#include <vector>

#include "shell/monitor_size.hpp"

namespace korva::shell::gtk {

// Asked afresh at every call, on the thread that runs GDK's loop (or, with no
// loop running, the thread that opened the display), with the server's
// errors trapped. Empty on another backend, on a server without RandR 1.5
// (randr_monitors) or 1.3 (randr_crtcs), or when it names nothing.
std::vector<OutputFacts> randr_monitors(GdkDisplay* display);
std::vector<OutputFacts> randr_crtcs(GdkDisplay* display);

}  // namespace korva::shell::gtk
