// The engine's drawing and PNG encoding in a web view that is never shown. The
// view loads an empty document in the pages' origin, imports the embedded
// engine.js, and for each job runs drawPattern on a canvas and the canvas PNG
// encoder as the pages' export does; the page posts the bytes to the job's
// painted-picture address (shell/render.hpp), which only this view's web
// context answers. The view has the window's settings (web_settings.hpp), so
// the pixels are the pages' pixels. The header names no toolkit type.
#pragma once

#include <span>

#include "assets/asset_service.hpp"
#include "shell/render.hpp"

namespace korva::shell::gtk {

// For the command line, on the process's main thread with no loop running:
// opens the display as the hidden view needs it (no accessibility bus);
// false when there is none. Calling it again does nothing more.
bool open_command_line_display();

// For the command line, on the process's main thread with no loop running:
// opens the display (failing with a clear text when there is none), paints
// every job in one hidden view, and returns.
RenderOutcome render_pictures(assets::AssetTable assets, std::span<const RenderJob> jobs);

// For a worker thread while the application runs (gtk_shell's run): the
// painting happens on the window's thread, in a view of its own with a web
// process of its own, and this call waits for it. Fails at once, or as soon as
// the loop ends, when no application loop is running.
RenderOutcome render_in_application(std::span<const RenderJob> jobs);

// Called by the application around its loop: renders asked through
// render_in_application use `assets` while the loop runs; at the end, every
// render still waiting fails.
void begin_application_renders(const assets::AssetTable& assets);
void end_application_renders();

}  // namespace korva::shell::gtk
