// A measuring probe for the real application, loaded with LD_PRELOAD by
// bench/targets.mjs; never linked into the program. When the shell adds its
// page script to a web view, the probe adds one more, the script named by
// KORVA_PROBE_SCRIPT, and a message channel "korvaProbe" whose messages (JSON
// texts with wall-clock times taken in the page) it appends, one per line, to
// the file named by KORVA_PROBE_OUT. Each message is answered with whether the
// file named by KORVA_PROBE_FLAG exists (the runner's signal to the page). It
// also notes when the shell asks the web view for its first page ("load-uri").
// To compare ways of painting in one run, KORVA_PROBE_POLICY ("never",
// "on-demand", "always") and KORVA_PROBE_CANVAS_ACCELERATION ("0" or "1")
// replace what the shell sets on the web view's settings.
#include <dlfcn.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr const char* kChannel = "korvaProbe";
constexpr const char* kMarker = "korva-probe-added";

using AddScript = void (*)(WebKitUserContentManager*, WebKitUserScript*);

AddScript real_add_script() {
  static const auto real = reinterpret_cast<AddScript>(dlsym(RTLD_NEXT, "webkit_user_content_manager_add_script"));
  return real;
}

std::string read_file(const char* path) {
  gchar* text = nullptr;
  if (!g_file_get_contents(path, &text, nullptr, nullptr)) return {};
  std::string content(text);
  g_free(text);
  return content;
}

void append_line(const std::string& line) {
  const char* out = std::getenv("KORVA_PROBE_OUT");
  if (out == nullptr) return;
  if (FILE* file = std::fopen(out, "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

// Wall-clock milliseconds, as the page's performance.timeOrigin + now() gives them.
std::string native_event(const char* name) {
  const double at = static_cast<double>(g_get_real_time()) / 1000.0;
  return std::string("{\"event\":\"") + name + "\",\"page\":null,\"at\":" + std::to_string(at) + "}";
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  if (jsc_value_is_string(value)) {
    std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(value), g_free);
    append_line(text.get());
  }
  const char* flag = std::getenv("KORVA_PROBE_FLAG");
  const bool raised = flag != nullptr && g_file_test(flag, G_FILE_TEST_EXISTS);
  JSCValue* answer = jsc_value_new_boolean(jsc_value_get_context(value), raised ? TRUE : FALSE);
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

void add_probe(WebKitUserContentManager* manager) {
  const char* path = std::getenv("KORVA_PROBE_SCRIPT");
  if (path == nullptr) return;
  const std::string source = read_file(path);
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  real_add_script()(manager, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kChannel, nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::korvaProbe", G_CALLBACK(on_message), nullptr);
}

}  // namespace

// Marks along the native start-up, for finding where its time goes.
#define KORVA_PROBE_MARK(ret, name, params, args)                                         \
  extern "C" ret name params {                                                            \
    using Real = ret(*) params;                                                           \
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, #name));            \
    append_line(native_event(#name ":enter"));                                            \
    struct Leave {                                                                        \
      ~Leave() { append_line(native_event(#name ":leave")); }                             \
    } leave;                                                                              \
    return real args;                                                                     \
  }

KORVA_PROBE_MARK(gboolean, gtk_init_check, (int* argc, char*** argv), (argc, argv))
KORVA_PROBE_MARK(WebKitWebContext*, webkit_web_context_new_with_website_data_manager,
                 (WebKitWebsiteDataManager * manager), (manager))
KORVA_PROBE_MARK(GtkWidget*, gtk_window_new, (GtkWindowType type), (type))
KORVA_PROBE_MARK(void, gtk_widget_show_all, (GtkWidget * widget), (widget))
KORVA_PROBE_MARK(void, gtk_main, (), ())
// The command line's hidden web view (bench/cli.mjs): its page, each painting
// asked of it, each picture's bytes taken and each painting's end.
KORVA_PROBE_MARK(void, webkit_web_view_load_html, (WebKitWebView * view, const gchar* content, const gchar* base),
                 (view, content, base))
KORVA_PROBE_MARK(void, webkit_web_view_call_async_javascript_function,
                 (WebKitWebView * view, const gchar* body, gssize length, GVariant* arguments, const char* world,
                  const char* source, GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data),
                 (view, body, length, arguments, world, source, cancellable, callback, data))
KORVA_PROBE_MARK(JSCValue*, webkit_web_view_call_async_javascript_function_finish,
                 (WebKitWebView * view, GAsyncResult* result, GError** error), (view, result, error))
KORVA_PROBE_MARK(GInputStream*, webkit_uri_scheme_request_get_http_body, (WebKitURISchemeRequest * request),
                 (request))

// The native side's start-up ends where the window's first page is asked for.
extern "C" void webkit_web_view_load_uri(WebKitWebView* view, const gchar* uri) {
  using LoadUri = void (*)(WebKitWebView*, const gchar*);
  static const auto real = reinterpret_cast<LoadUri>(dlsym(RTLD_NEXT, "webkit_web_view_load_uri"));
  append_line(native_event("load-uri"));
  real(view, uri);
}

extern "C" void webkit_settings_set_hardware_acceleration_policy(WebKitSettings* settings,
                                                                 WebKitHardwareAccelerationPolicy policy) {
  using Set = void (*)(WebKitSettings*, WebKitHardwareAccelerationPolicy);
  static const auto real = reinterpret_cast<Set>(dlsym(RTLD_NEXT, "webkit_settings_set_hardware_acceleration_policy"));
  if (const char* wanted = std::getenv("KORVA_PROBE_POLICY")) {
    const std::string name(wanted);
    policy = name == "always"      ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
             : name == "on-demand" ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND
                                   : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
    // What the shell leaves alone is set here too.
    if (const char* canvas = std::getenv("KORVA_PROBE_CANVAS_ACCELERATION")) {
      using SetCanvas = void (*)(WebKitSettings*, gboolean);
      static const auto set_canvas =
          reinterpret_cast<SetCanvas>(dlsym(RTLD_NEXT, "webkit_settings_set_enable_2d_canvas_acceleration"));
      set_canvas(settings, canvas[0] == '1' ? TRUE : FALSE);
    }
  }
  real(settings, policy);
}

extern "C" void webkit_settings_set_enable_2d_canvas_acceleration(WebKitSettings* settings, gboolean enabled) {
  using Set = void (*)(WebKitSettings*, gboolean);
  static const auto real = reinterpret_cast<Set>(dlsym(RTLD_NEXT, "webkit_settings_set_enable_2d_canvas_acceleration"));
  if (const char* canvas = std::getenv("KORVA_PROBE_CANVAS_ACCELERATION")) enabled = canvas[0] == '1' ? TRUE : FALSE;
  real(settings, enabled);
}

extern "C" void webkit_user_content_manager_add_script(WebKitUserContentManager* manager, WebKitUserScript* script) {
  real_add_script()(manager, script);
  if (g_object_get_data(G_OBJECT(manager), kMarker) != nullptr) return;
  g_object_set_data(G_OBJECT(manager), kMarker, GINT_TO_POINTER(1));
  add_probe(manager);
}
