// The GNOME family, Cinnamon and MATE: gsettings, each value read back.
//
// gsettings stores through dconf over the session bus. Without a reachable
// bus it falls back to an in-memory store, exits 0 and stores nothing; so a
// value counts as set only once `gsettings get` returns it.
#include <glib.h>

#include "desktop/methods.hpp"
#include "desktop/quoting.hpp"

namespace korva::desktop {
namespace {

bool has_line(std::string_view text, std::string_view wanted) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line == wanted) return true;
    start = end + 1;
  }
  return false;
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The text that `gsettings get` printed, parsed as GVariant text the way
// gsettings wrote it: the string it holds, or nothing if it holds no string.
std::optional<std::string> printed_string(const std::string& printed) {
  GError* error = nullptr;
  GVariant* value =
      g_variant_parse(G_VARIANT_TYPE_STRING, printed.c_str(), nullptr, nullptr, &error);
  if (value == nullptr) {
    g_clear_error(&error);
    return std::nullopt;
  }
  std::string text = g_variant_get_string(value, nullptr);
  g_variant_unref(value);
  return text;
}

// Sets a string (or enumeration) key and reads it back.
bool set_key(Method& method, std::string_view schema, std::string_view key,
             const std::string& value, bool names_picture) {
  const std::vector<std::string> set = {"gsettings", "set", std::string(schema), std::string(key),
                                        gvariant_string(value)};
  if (!method.run(set, names_picture)) return false;
  const std::vector<std::string> get = {"gsettings", "get", std::string(schema), std::string(key)};
  std::string printed;
  if (!method.run(get, false, &printed)) return false;
  if (printed_string(printed) == value) return true;
  method.fail_unconfirmed(set, get, trimmed(printed));
  return false;
}

bool apply_gnome(Method& method, Shown& shown) {
  // GNOME 42 and later show picture-uri-dark in dark mode; older releases have
  // no such key, and setting it there would fail although the picture is set.
  std::string keys;
  if (!method.run({"gsettings", "list-keys", std::string(kGnomeSchema)}, false, &keys)) {
    return false;
  }
  const std::string uri = file_uri(shown.light.path());
  if (!set_key(method, kGnomeSchema, "picture-uri", uri, true)) return false;
  if (has_dark_key(keys)) {
    const std::string dark_uri = shown.dark.given() ? file_uri(shown.dark.path()) : uri;
    if (!set_key(method, kGnomeSchema, "picture-uri-dark", dark_uri, true)) return false;
  }
  return set_key(method, kGnomeSchema, "picture-options", "zoom", false);
}

}  // namespace

bool has_dark_key(std::string_view keys) { return has_line(keys, "picture-uri-dark"); }

bool apply_gsettings_method(Desktop desktop, Method& method, Shown& shown) {
  switch (desktop) {
    case Desktop::gnome:
      return apply_gnome(method, shown);
    case Desktop::cinnamon:
      return set_key(method, kCinnamonSchema, "picture-uri", file_uri(shown.light.path()), true);
    case Desktop::mate:
      return set_key(method, kMateSchema, "picture-filename", shown.light.path(), true);
    default:
      return false;
  }
}

}  // namespace korva::desktop
