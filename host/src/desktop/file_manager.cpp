#include "desktop/file_manager.hpp"

#include <gio/gio.h>

#include <memory>
#include <string>

#include "language/translate.hpp"
#include "ownership/glib.hpp"

namespace korva::desktop {
namespace {

using ownership::out;
using ownership::Owned;
using Error = Owned<GError>;

std::string message_of(const Error& error) { return error ? error->message : "unknown error"; }

// file:// URI of an absolute path (bytes as the system has them).
std::string file_uri(std::string_view path, Error& error) {
  const ownership::GText uri(g_filename_to_uri(std::string(path).c_str(), nullptr, out(error)));
  return uri ? std::string(uri.get()) : std::string();
}

// ShowItems on the session bus; empty on success, else the reason.
std::string show_items(std::string_view file) {
  Error error;
  const std::string uri = file_uri(file, error);
  if (uri.empty()) return message_of(error);
  const Owned<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, out(error)));
  if (!bus) return "no session bus: " + message_of(error);
  const char* const uris[] = {uri.c_str(), nullptr};
  const Owned<GVariant> reply(g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, kFileManagerTimeoutMs, nullptr, out(error)));
  if (!reply) return message_of(error);
  return {};
}

// The folder opened by its default handler; empty on success, else the reason.
std::string open_folder(std::string_view folder) {
  Error error;
  const std::string uri = file_uri(folder, error);
  if (uri.empty()) return message_of(error);
  const bool launched = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, out(error));
  return launched ? std::string() : message_of(error);
}

}  // namespace

ShowOutcome show_in_file_manager(std::string_view file, std::string_view folder) {
  const std::string show_error = show_items(file);
  if (show_error.empty()) return {true, {}};
  const std::string open_error = open_folder(folder);
  if (open_error.empty()) return {true, {}};
  // TRANSLATORS: the two failures, as the desktop's services word them.
  return {false,
          language::fill(language::tr("Não foi possível abrir o gerenciador de arquivos: nenhum "
                                      "respondeu em org.freedesktop.FileManager1 (%1$s), e a pasta "
                                      "não abriu com o aplicativo padrão para pastas (%2$s). "
                                      "Instale um gerenciador de arquivos ou escolha um padrão "
                                      "para pastas."),
                         {show_error, open_error})};
}

}  // namespace korva::desktop
