#include "shell/gtk/web_settings.hpp"

#include "ownership/glib.hpp"

namespace korva::shell::gtk {

using ownership::Owned;

Owned<WebKitSettings> page_settings() {
  Owned<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_enable_javascript(settings.get(), TRUE);
  webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  // No compositing: a web view that is never shown needs none (the window's
  // view: painting.hpp).
  webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // Canvases in CPU memory, as the window's (painting.hpp): the same pixels.
  webkit_settings_set_enable_2d_canvas_acceleration(settings.get(), FALSE);
  return settings;
}

}  // namespace korva::shell::gtk
