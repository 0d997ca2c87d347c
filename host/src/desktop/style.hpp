// Whether the desktop is in its light or its dark style, as far as it says.
#pragma once

#include <optional>
#include <string_view>

#include "system/environment.hpp"

namespace korva::desktop {

enum class Style { light, dark };

// The desktop's style, read in this order:
//  1. gsettings get org.gnome.desktop.interface color-scheme: 'prefer-dark' is
//     dark, 'prefer-light' light; 'default' is light on the GNOME family,
//     whose settings write it for their light style, and says nothing elsewhere;
//  2. the settings portal (org.freedesktop.portal.Settings.Read of
//     org.freedesktop.appearance color-scheme, through gdbus): 1 is dark, 2 light,
//     0 says nothing.
// Nothing when neither says (no such key, no portal, no session bus). The tools
// run with `env` and are found through its PATH; each gets a few seconds.
std::optional<Style> read_desktop_style(const system::Environment& env);

// The readers' parts, for the tests: what `gsettings get` and the portal call
// printed, read as GVariant text (printed_value.hpp).
std::optional<Style> style_from_gsettings(std::string_view output, bool gnome_family);
std::optional<Style> style_from_portal(std::string_view output);

}  // namespace korva::desktop
