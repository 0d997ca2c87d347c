// The GTK 3 + WebKitGTK shell. Its header names no toolkit type: only
// gtk_shell.cpp includes GTK and WebKit.
#pragma once

#include "shell/shell.hpp"

namespace korva::shell::gtk {

// Builds the application from `context` (toolkit and event loop, menu, the
// bridge's window module), runs the loop, and creates the context's windows
// once it is ready. Returns the exit status when the application ends: 0 after
// Quit or after the last window is closed. Throws FatalError when the
// application cannot be built (no display) or a window cannot be made; in the
// second case only after the loop has ended and everything is taken down.
int run(const ShellSetup& setup, const AppContext& context);

}  // namespace korva::shell::gtk
