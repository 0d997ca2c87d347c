#include "shell/gtk/painting.hpp"

#include <string_view>

#include "ownership/glib.hpp"

namespace korva::shell::gtk {
namespace {

// The root element may not exist yet at document start.
constexpr const char* kFlatPanelsScript = R"JS((() => {
  const mark = () => document.documentElement.classList.add('flat-panels');
  if (document.documentElement) {
    mark();
    return;
  }
  new MutationObserver((_, observer) => {
    if (!document.documentElement) return;
    observer.disconnect();
    mark();
  }).observe(document, { childList: true });
})();
)JS";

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

void mark_flat_panels(WebKitUserContentManager* content, const char* const* allowed) {
  if (panels_blurred()) return;
  const ownership::OwnedWith<WebKitUserScript, webkit_user_script_unref> script(
      webkit_user_script_new(kFlatPanelsScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr));
  webkit_user_content_manager_add_script(content, script.get());
}

}  // namespace korva::shell::gtk
