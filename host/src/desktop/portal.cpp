#include "desktop/portal.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>

#include "system/error_text.hpp"
#include "system/program.hpp"

namespace korva::desktop {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kWallpaperInterface = "org.freedesktop.portal.Wallpaper";

template <class T>
struct GObjectDeleter {
  void operator()(T* object) const { g_object_unref(object); }
};
template <class T>
using Owned = std::unique_ptr<T, GObjectDeleter<T>>;

struct VariantDeleter {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using OwnedVariant = std::unique_ptr<GVariant, VariantDeleter>;

struct ErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};
using OwnedError = std::unique_ptr<GError, ErrorDeleter>;

// A private main context, the calling thread's default while it lives, so
// that the portal's answer is dispatched here and nowhere else.
class PrivateContext {
 public:
  PrivateContext() : context_(g_main_context_new()) {
    g_main_context_push_thread_default(context_);
  }
  ~PrivateContext() {
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  PrivateContext(const PrivateContext&) = delete;
  PrivateContext& operator=(const PrivateContext&) = delete;
  [[nodiscard]] GMainContext* get() const { return context_; }

 private:
  GMainContext* context_;
};

struct Answer {
  std::optional<guint32> response;
};

void on_response(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                 GVariant* parameters, gpointer data) {
  guint32 response = 2;
  g_variant_get(parameters, "(u@a{sv})", &response, nullptr);
  static_cast<Answer*>(data)->response = response;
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

bool means_unavailable(const GError* error) {
  return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

PortalOutcome failed(std::string text) {
  return PortalOutcome{PortalOutcome::Status::failed, std::move(text)};
}

}  // namespace

PortalOutcome set_picture_through_portal(const std::string& path, const system::Environment& env,
                                         std::chrono::milliseconds time_limit) {
  const std::string address(env.value_or_empty("DBUS_SESSION_BUS_ADDRESS"));
  if (address.empty()) return {};

  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return failed("não foi possível abrir " + path +
                  " para entregá-lo ao portal: " + system::system_error_text(errno) + ".");
  }
  // The list owns the descriptor from here on.
  Owned<GUnixFDList> fds(g_unix_fd_list_new_from_array(&fd, 1));

  PrivateContext context;
  GError* raw_error = nullptr;
  Owned<GDBusConnection> bus(g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw_error));
  OwnedError error(raw_error);
  if (!bus) return {};

  // Subscribed before the call, so that a quick answer is not missed.
  const std::string token = next_token();
  const std::string expected_path =
      request_path(g_dbus_connection_get_unique_name(bus.get()), token);
  Answer answer;
  const auto subscribe = [&](const std::string& object_path) {
    return g_dbus_connection_signal_subscribe(
        bus.get(), kPortalName, "org.freedesktop.portal.Request", "Response", object_path.c_str(),
        nullptr, G_DBUS_SIGNAL_FLAGS_NO_MATCH_RULE, on_response, &answer, nullptr);
  };
  guint subscription = subscribe(expected_path);

  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "show-preview", g_variant_new_boolean(FALSE));
  g_variant_builder_add(&options, "{sv}", "set-on", g_variant_new_string("background"));
  raw_error = nullptr;
  OwnedVariant reply(g_dbus_connection_call_with_unix_fd_list_sync(
      bus.get(), kPortalName, kPortalPath, kWallpaperInterface, "SetWallpaperFile",
      g_variant_new("(sha{sv})", "", 0, &options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
      static_cast<int>(time_limit.count()), fds.get(), nullptr, nullptr, &raw_error));
  error.reset(raw_error);
  if (!reply) {
    g_dbus_connection_signal_unsubscribe(bus.get(), subscription);
    if (means_unavailable(error.get())) return {};
    return failed("o portal do desktop (" + std::string(kWallpaperInterface) +
                  ") recusou a imagem: " + error->message + ".");
  }
  // Older portals choose the request's path themselves.
  const gchar* handle = nullptr;
  g_variant_get(reply.get(), "(&o)", &handle);
  if (handle != nullptr && handle != expected_path && !answer.response) {
    g_dbus_connection_signal_unsubscribe(bus.get(), subscription);
    subscription = subscribe(handle);
  }

  const gint64 deadline = g_get_monotonic_time() + time_limit.count() * 1000;
  while (!answer.response && !system::programs_ending() && g_get_monotonic_time() < deadline) {
    // Woken by the answer, or every 100 ms to look at the clock and at Korva's end.
    GSource* tick = g_timeout_source_new(100);
    g_source_set_callback(
        tick, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(tick, context.get());
    g_main_context_iteration(context.get(), TRUE);
    g_source_destroy(tick);
    g_source_unref(tick);
  }
  g_dbus_connection_signal_unsubscribe(bus.get(), subscription);
  // Dispatches what the unsubscription left queued, before `answer` goes.
  while (g_main_context_iteration(context.get(), FALSE)) {
  }

  if (!answer.response) {
    if (system::programs_ending()) {
      return failed("o portal do desktop não respondeu antes de o Korva fechar.");
    }
    return failed("o portal do desktop não respondeu em " +
                  std::to_string(time_limit.count() / 1000) +
                  " s. Se ele mostrou uma pergunta, responda-a e tente de novo.");
  }
  switch (*answer.response) {
    case 0:
      return PortalOutcome{PortalOutcome::Status::set, {}};
    case 1:
      return failed(
          "o pedido ao portal do desktop foi cancelado. Permita que o Korva defina "
          "o papel de parede e tente de novo.");
    default:
      return failed("o portal do desktop não definiu a imagem (resposta " +
                    std::to_string(*answer.response) +
                    "). Verifique as permissões do Korva nas configurações de privacidade do "
                    "desktop.");
  }
}

}  // namespace korva::desktop
