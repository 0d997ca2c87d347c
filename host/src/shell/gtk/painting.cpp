#include "shell/gtk/painting.hpp"

#include <string_view>

namespace korva::shell::gtk {
namespace {

// KORVA_PANEL_BLUR=1 asks for the panels' blur.
bool panels_blurred() {
  const char* value = g_getenv("KORVA_PANEL_BLUR");
  return value != nullptr && std::string_view(value) == "1";
}

}  // namespace

void prepare_painting_environment() {
  if (!panels_blurred()) return;
  // Layers painted by Skia on the CPU, with two painting threads (the web
  // process's own thread runs the pages' scripts).
  g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
  g_setenv("WEBKIT_SKIA_CPU_PAINTING_THREADS", "2", FALSE);
}

void choose_painting(WebKitSettings* settings) {
  // To measure another way, bench/timing's probe replaces these two settings.
  webkit_settings_set_hardware_acceleration_policy(
      settings, panels_blurred() ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                 : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // Canvases in CPU memory: an export encodes them without a read-back.
  webkit_settings_set_enable_2d_canvas_acceleration(settings, FALSE);
}

}  // namespace korva::shell::gtk
