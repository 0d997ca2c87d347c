// How the web view paints. The pages' translucent panels (the navigation
// pills, the viewer's bar, back button and download menu) blur what lies under
// them (CSS backdrop-filter), which WebKit paints only while it composites.
// Compositing, even with its layers painted on the CPU by Skia, makes the home
// page's one pass over its 169 canvases take about two and a half times as
// long, well past a second on a machine without a GPU driver; so the web view
// paints without compositing and the panels show unblurred. With
// KORVA_PANEL_BLUR=1 it composites, painting layers and canvases on the CPU
// (docs/benchmarks.md, "Painting").
#pragma once

#include <webkit2/webkit2.h>

namespace korva::shell::gtk {

// Before the web context exists: WebKit's web process reads these variables
// when it starts. A value the user has set is kept.
void prepare_painting_environment();

// The web view's settings for that way of painting.
void choose_painting(WebKitSettings* settings);

// Without compositing, tells the pages of `allowed` origins so from the start
// of each document: the root element gets the class "flat-panels", and the
// panels' backgrounds turn near opaque (dist/styles.css), since no blur keeps
// what lies under them from being read through. Nothing when it composites.
void mark_flat_panels(WebKitUserContentManager* content, const char* const* allowed);

}  // namespace korva::shell::gtk
