#include "desktop/portal.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <variant>

#include "language/translate.hpp"
#include "ownership/glib.hpp"
#include "system/error_text.hpp"
#include "system/program.hpp"

namespace korva::desktop {
namespace {

using language::fill;
using language::tr;
using ownership::Owned;

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kWallpaperInterface = "org.freedesktop.portal.Wallpaper";

// How often the wait looks at the clock and at Korva's end.
constexpr guint kWaitTickMs = 100;

// A private main context, the calling thread's default while it lives, so
// that the portal's answer is dispatched here and nowhere else.
class PrivateContext {
 public:
  PrivateContext() : context_(g_main_context_new()) {
    g_main_context_push_thread_default(context_.get());
  }
  ~PrivateContext() { g_main_context_pop_thread_default(context_.get()); }
  PrivateContext(const PrivateContext&) = delete;
  PrivateContext& operator=(const PrivateContext&) = delete;
  [[nodiscard]] GMainContext* get() const { return context_.get(); }

 private:
  Owned<GMainContext> context_;
};

PortalOutcome failed(std::string text) {
  return PortalOutcome{PortalOutcome::Status::failed, std::move(text)};
}

// Step 1: the picture as a file descriptor, which the portal reads itself.
std::variant<Owned<GUnixFDList>, PortalOutcome> open_picture(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // TRANSLATORS: the picture's path, and the system's text.
    return failed(fill(tr("não foi possível abrir %1$s para entregá-lo ao portal: %2$s."),
                       {path, system::system_error_text(errno)}));
  }
  // The list owns the descriptor from here on.
  return Owned<GUnixFDList>(g_unix_fd_list_new_from_array(&fd, 1));
}

// Step 2: the session bus at `address`; nothing when it cannot be reached.
Owned<GDBusConnection> connect_session_bus(const std::string& address) {
  Owned<GError> error;
  return Owned<GDBusConnection>(g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, ownership::out(error)));
}

// A handle token unique within this process.
std::string next_token() {
  static std::atomic<unsigned> counter{0};
  return "korva" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

// The request object's path the portal will use: the sender's unique name
// without ":" and with "." as "_", and the token.
std::string request_path(const char* unique_name, const std::string& token) {
  std::string sender = unique_name != nullptr ? unique_name : "";
  if (!sender.empty() && sender.front() == ':') sender.erase(0, 1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// Step 3: the subscription to the request's Response, made before the call
// so that a quick answer is not missed; its answers are dispatched in the
// calling thread's default context. Older portals choose the request's path
// themselves: follow() moves the subscription there.
class ResponseWatch {
 public:
  ResponseWatch(GDBusConnection* bus, const std::string& request_path)
      : bus_(bus), path_(request_path), subscription_(subscribe(request_path)) {}
  ResponseWatch(const ResponseWatch&) = delete;
  ResponseWatch& operator=(const ResponseWatch&) = delete;
  ~ResponseWatch() {
    g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    // Dispatches what the unsubscription left queued while this object lives.
    while (g_main_context_iteration(g_main_context_get_thread_default(), FALSE)) {
    }
  }

  void follow(const char* handle) {
    if (handle == nullptr || handle == path_ || response_) return;
    g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    path_ = handle;
    subscription_ = subscribe(path_);
  }

  [[nodiscard]] const std::optional<guint32>& response() const { return response_; }

 private:
  guint subscribe(const std::string& object_path) {
    return g_dbus_connection_signal_subscribe(
        bus_, kPortalName, "org.freedesktop.portal.Request", "Response", object_path.c_str(),
        nullptr, G_DBUS_SIGNAL_FLAGS_NO_MATCH_RULE, on_response, this, nullptr);
  }

  static void on_response(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* parameters, gpointer self) {
    guint32 response = 2;
    g_variant_get(parameters, "(u@a{sv})", &response, nullptr);
    static_cast<ResponseWatch*>(self)->response_ = response;
  }

  GDBusConnection* bus_;
  std::string path_;
  guint subscription_;
  std::optional<guint32> response_;
};

bool means_unavailable(const GError* error) {
  return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

// Step 4: SetWallpaperFile with the descriptor. The request's handle, or the
// outcome when the portal is not there (unavailable) or refused the call.
std::variant<std::string, PortalOutcome> ask_portal(GDBusConnection* bus, GUnixFDList* fds,
                                                    const std::string& token,
                                                    std::chrono::milliseconds time_limit) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "show-preview", g_variant_new_boolean(FALSE));
  g_variant_builder_add(&options, "{sv}", "set-on", g_variant_new_string("background"));
  Owned<GError> error;
  const Owned<GVariant> reply(g_dbus_connection_call_with_unix_fd_list_sync(
      bus, kPortalName, kPortalPath, kWallpaperInterface, "SetWallpaperFile",
      g_variant_new("(sha{sv})", "", 0, &options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
      static_cast<int>(time_limit.count()), fds, nullptr, nullptr, ownership::out(error)));
  if (!reply) {
    if (means_unavailable(error.get())) return PortalOutcome{};
    // TRANSLATORS: the portal's interface, and its answer.
    return failed(fill(tr("o portal do desktop (%1$s) recusou a imagem: %2$s."),
                       {kWallpaperInterface, error->message}));
  }
  const gchar* handle = nullptr;
  g_variant_get(reply.get(), "(&o)", &handle);
  return std::string(handle != nullptr ? handle : "");
}

// Step 5: runs `context` until the portal answers, `time_limit` has gone by,
// or Korva ends.
void wait_for_response(const PrivateContext& context, const ResponseWatch& watch,
                       std::chrono::milliseconds time_limit) {
  const gint64 deadline = g_get_monotonic_time() + time_limit.count() * 1000;
  while (!watch.response() && !system::programs_ending() && g_get_monotonic_time() < deadline) {
    // Woken by the answer, or by the tick.
    const Owned<GSource> tick(g_timeout_source_new(kWaitTickMs));
    g_source_set_callback(
        tick.get(), [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(tick.get(), context.get());
    g_main_context_iteration(context.get(), TRUE);
    g_source_destroy(tick.get());
  }
}

// Step 6: what the answer, or its absence, means.
PortalOutcome outcome_of(const std::optional<guint32>& response,
                         std::chrono::milliseconds time_limit) {
  if (!response) {
    if (system::programs_ending()) {
      return failed(tr("o portal do desktop não respondeu antes de o Korva fechar."));
    }
    // TRANSLATORS: %s is a number of seconds.
    return failed(fill(tr("o portal do desktop não respondeu em %s s. Se ele mostrou uma pergunta, "
                          "responda-a e tente de novo."),
                       {std::to_string(time_limit.count() / 1000)}));
  }
  switch (*response) {
    case 0:
      return PortalOutcome{PortalOutcome::Status::set, {}};
    case 1:
      return failed(
          tr("o pedido ao portal do desktop foi cancelado. Permita que o Korva defina "
             "o papel de parede e tente de novo."));
    default:
      // TRANSLATORS: %s is the portal's answer, a number.
      return failed(fill(tr("o portal do desktop não definiu a imagem (resposta %s). Verifique as "
                            "permissões do Korva nas configurações de privacidade do desktop."),
                         {std::to_string(*response)}));
  }
}

}  // namespace

PortalOutcome set_picture_through_portal(const std::string& path, const system::Environment& env,
                                         std::chrono::milliseconds time_limit) {
  const std::string address(env.value_or_empty("DBUS_SESSION_BUS_ADDRESS"));
  if (address.empty()) return {};

  auto fds = open_picture(path);
  if (auto* outcome = std::get_if<PortalOutcome>(&fds)) return std::move(*outcome);

  const PrivateContext context;
  const Owned<GDBusConnection> bus = connect_session_bus(address);
  if (!bus) return {};

  const std::string token = next_token();
  ResponseWatch watch(bus.get(), request_path(g_dbus_connection_get_unique_name(bus.get()), token));
  auto handle = ask_portal(bus.get(), std::get<Owned<GUnixFDList>>(fds).get(), token, time_limit);
  if (auto* outcome = std::get_if<PortalOutcome>(&handle)) return std::move(*outcome);
  watch.follow(std::get<std::string>(handle).c_str());
  wait_for_response(context, watch, time_limit);
  return outcome_of(watch.response(), time_limit);
}

}  // namespace korva::desktop
