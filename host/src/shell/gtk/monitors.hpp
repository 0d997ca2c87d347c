// The monitors as GDK knows them. The header names no toolkit type.
#pragma once

#include <memory>

#include "shell/shell.hpp"

namespace korva::shell::gtk {

// Monitor facts from GDK's default display, read afresh at every question (so
// a monitor plugged in later counts). Answers nothing until the shell has
// opened its display. Ask on the window's thread only.
std::unique_ptr<Monitors> display_monitors();

}  // namespace korva::shell::gtk
