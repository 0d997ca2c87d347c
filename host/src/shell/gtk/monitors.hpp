// The monitors as GDK knows them. The header names no toolkit type.
#pragma once

#include <memory>
#include <optional>

#include "shell/shell.hpp"

namespace korva::shell::gtk {

// Monitor facts from GDK's default display, read afresh at every question (so
// a monitor plugged in later counts). Answers nothing until the shell has
// opened its display. Ask on the window's thread only.
std::unique_ptr<Monitors> display_monitors();

// The same answer for the command line, on the process's main thread with no
// loop running: opens the display first when none is open yet (as the hidden
// view's painting does); nothing when there is no display.
std::optional<PixelSize> largest_monitor_opening_display();

}  // namespace korva::shell::gtk
