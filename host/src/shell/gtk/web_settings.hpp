// The settings every web view of the application gets: the window's view and
// the hidden one that paints for the command line, so that both paint the
// same pixels.
#pragma once

#include <webkit2/webkit2.h>

#include "ownership/glib.hpp"

namespace korva::shell::gtk {

// Scripts on; no developer tools; no windows opened by scripts; no
// compositing (the window's view composites on top of these: painting.hpp).
// Canvases are painted on the CPU either way.
ownership::Owned<WebKitSettings> page_settings();

}  // namespace korva::shell::gtk
