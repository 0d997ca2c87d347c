// What a Wayland compositor says of its outputs: each wl_output's name
// (version 4), geometry (its corner and transform), current mode and scale,
// and, where the compositor offers xdg-output, each one's connector name and
// its logical place and size in the layout. GDK keeps its own copies of these
// but shows neither the mode nor the name.
#pragma once

#include <gdk/gdk.h>

#include <vector>

#include "shell/monitor_size.hpp"

namespace korva::shell::gtk {

// The outputs in the registry's order, asked afresh at every call on the
// thread that runs GDK's loop (or, with no loop running, the thread that
// opened the display). Empty on another backend or when the compositor
// cannot be asked.
std::vector<OutputFacts> wayland_outputs(GdkDisplay* display);

}  // namespace korva::shell::gtk
