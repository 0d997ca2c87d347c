// How the web view paints. The pages' translucent panels (the navigation
// pills, the viewer's bar, back button and download menu) blur what lies under
// them (CSS backdrop-filter), which WebKit paints only while it composites.
// The web view composites, and paints both its layers and the pages' canvases
// on the CPU with Skia: through software OpenGL the home page's canvases cost
// several times as much, and an accelerated canvas makes every export read
// its pixels back from the GPU (docs/benchmarks.md, "Painting").
#pragma once

#include <webkit2/webkit2.h>

namespace korva::shell::gtk {

// Before the web context exists: WebKit's web process reads these variables
// when it starts. A value the user has set is kept.
void prepare_painting_environment();

// The web view's settings for that way of painting.
void choose_painting(WebKitSettings* settings);

}  // namespace korva::shell::gtk
