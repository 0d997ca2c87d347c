// The application's icon in its sizes (host/icons, carried in the executable
// as resources in the icon theme's layout), so that the window and the About
// dialog take the size their screen's scale asks for: a 128-pixel logo on a
// screen at scale 2 is drawn from the 256-pixel picture, not blown up.
#pragma once

#include <string>

namespace korva::shell::gtk {

// After the toolkit is up: the icon theme finds `name` among the resources
// (an icon theme that has its own icon of that name comes first, as an
// installed copy does), and every window gets the icon's sizes up to 128
// pixels, of which the window manager takes the one its scale asks for.
void use_application_icon(const std::string& name);

}  // namespace korva::shell::gtk
