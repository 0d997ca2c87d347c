#include "shell/gtk/painting.hpp"

namespace korva::shell::gtk {

void prepare_painting_environment() {
  // Layers painted by Skia on the CPU, with two painting threads (the web
  // process's own thread runs the pages' scripts).
  g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
  g_setenv("WEBKIT_SKIA_CPU_PAINTING_THREADS", "2", FALSE);
}

void choose_painting(WebKitSettings* settings) {
  // To measure another way, bench/timing's probe replaces these two settings.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
  // Canvases in CPU memory: an export encodes them without a read-back.
  webkit_settings_set_enable_2d_canvas_acceleration(settings, FALSE);
}

}  // namespace korva::shell::gtk
