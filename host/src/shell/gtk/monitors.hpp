// The monitors of GDK's default display, read afresh at every question (so a
// monitor plugged in, turned or rescaled later counts). The header names no
// toolkit type.
#pragma once

#include <memory>

#include "screens/monitors.hpp"
#include "shell/shell.hpp"

namespace korva::shell::gtk {

// Where the list is read from. display_monitors() asks them in this order and
// keeps the first that names a monitor.
enum class MonitorSource {
  wayland,         // the compositor's outputs (wayland_outputs.hpp)
  randr_monitors,  // X11: RandR 1.5's monitors (randr_outputs.hpp)
  randr_crtcs,     // X11: the CRTCs that show something (RandR 1.3)
  toolkit,         // GDK's monitors: geometry, scale factor, model, primary
};

// The monitors one source names (shell/monitor_size.hpp's monitors_of): empty
// when it does not apply to the display or says nothing. Ask on the window's
// thread, or, on the command line, the thread that opened the display.
screens::Monitors monitors_from(MonitorSource source);

// The facts of GDK's default display, for the application's window and for
// the command line once it has opened the display
// (offscreen::gtk::open_command_line_display). Answers nothing until a
// display is open; window_monitor() nothing without the application's
// window. Ask on the window's thread only (on the command line, the thread
// that opened the display).
std::unique_ptr<Monitors> display_monitors();

}  // namespace korva::shell::gtk
