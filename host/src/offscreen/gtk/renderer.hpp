// The off-screen renderer's entry points: the engine's drawing in web views
// that are never shown (hidden_view.hpp), encoded by the host as the pages'
// pictures are, for the command line and for the running application. The
// header names no toolkit type.
#pragma once

#include <span>

#include "assets/asset_service.hpp"
#include "offscreen/render.hpp"

namespace korva::offscreen::gtk {

// For the command line, on the process's main thread with no loop running:
// opens the display as the hidden view needs it (no accessibility bus);
// false when there is none. Calling it again does nothing more.
bool open_command_line_display();

// For the command line, on the process's main thread with no loop running:
// opens the display (failing with a clear text when there is none), paints
// every job in one hidden view, and returns.
RenderOutcome render_pictures(assets::AssetTable assets, std::span<const RenderJob> jobs);

// For a worker thread while the application runs: the painting happens on the
// window's thread, in a view of its own with a web process of its own, and
// this call waits for it. Fails at once, or as soon as the loop ends, when no
// application loop is running.
RenderOutcome render_in_application(std::span<const RenderJob> jobs);

// Called on the window's thread around the application's loop: renders asked
// through render_in_application use `assets` while the loop runs; at the end,
// every render still waiting fails.
void begin_application_renders(const assets::AssetTable& assets);
void end_application_renders();

}  // namespace korva::offscreen::gtk
