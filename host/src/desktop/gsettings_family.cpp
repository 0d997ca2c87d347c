// The GNOME family, Cinnamon and MATE: gsettings, each value read back.
//
// gsettings stores through dconf over the session bus. Without a reachable
// bus it falls back to an in-memory store, exits 0 and stores nothing; so a
// value counts as set only once `gsettings get` returns it.
#include <algorithm>
#include <optional>
#include <string>

#include "desktop/families.hpp"
#include "desktop/printed_value.hpp"
#include "desktop/quoting.hpp"
#include "desktop/settle.hpp"
#include "ownership/glib.hpp"
#include "toolbox/text_files.hpp"

namespace korva::desktop {
namespace {

// Sets a string (or enumeration) key and reads it back.
bool set_key(ToolSteps& steps, std::string_view schema, std::string_view key,
             const std::string& value, Effect effect) {
  const Argv set = {"gsettings", "set", std::string(schema), std::string(key),
                    gvariant_string(value)};
  if (!steps.run(set, effect)) return false;
  const Argv get = {"gsettings", "get", std::string(schema), std::string(key)};
  // dconf's writer may store the value a moment after `set` returns, and a
  // new reader reads the stored file: the value is read again for a while
  // before it counts as not kept (measured once on a loaded machine, the
  // first setting after dconf started).
  std::optional<std::string> printed;
  settles([&] {
    printed = steps.read(get);
    return !printed || printed_string(*printed) == value;
  });
  if (!printed) return false;
  if (printed_string(*printed) == value) return true;
  steps.fail_unconfirmed(set, get, toolbox::trimmed_end(*printed, "\r\n"));
  return false;
}

}  // namespace

bool has_dark_key(std::string_view keys) {
  const std::vector<std::string_view> lines = toolbox::lines_of(keys);
  return std::any_of(lines.begin(), lines.end(), [](std::string_view line) {
    return toolbox::trimmed_end(line, "\r ") == "picture-uri-dark";
  });
}

namespace {

// A 'spanned' picture is one picture over the whole layout; a picture of one
// monitor's size would be stretched over every monitor.
constexpr std::string_view kSpanned = "spanned";
constexpr std::string_view kZoom = "zoom";

bool set_gnome(ToolSteps& steps, Shown& shown, std::string_view options) {
  // GNOME 42 and later show picture-uri-dark in dark mode; older releases have
  // no such key, and setting it there would fail although the picture is set.
  const std::optional<std::string> keys =
      steps.read({"gsettings", "list-keys", std::string(kGnomeSchema)});
  if (!keys) return false;
  const std::string uri = file_uri(shown.light.path());
  if (!set_key(steps, kGnomeSchema, "picture-uri", uri, Effect::names_picture)) return false;
  if (has_dark_key(*keys)) {
    const std::string dark_uri = shown.dark.given() ? file_uri(shown.dark.path()) : uri;
    if (!set_key(steps, kGnomeSchema, "picture-uri-dark", dark_uri, Effect::names_picture))
      return false;
  }
  return set_key(steps, kGnomeSchema, "picture-options", std::string(options), Effect::other);
}

// After a span, a picture for every monitor would be stretched over them
// all: a 'spanned' is put back to 'zoom'; any other option is the user's.
bool leave_spanned(ToolSteps& steps, std::string_view schema) {
  const Argv get = {"gsettings", "get", std::string(schema), "picture-options"};
  const std::optional<std::string> printed = steps.read(get);
  if (!printed) return false;
  if (printed_string(*printed) != kSpanned) return true;
  return set_key(steps, schema, "picture-options", std::string(kZoom), Effect::other);
}

}  // namespace

bool set_on_gnome(ToolSteps& steps, Shown& shown) { return set_gnome(steps, shown, kZoom); }

bool span_on_gnome(ToolSteps& steps, Shown& shown) { return set_gnome(steps, shown, kSpanned); }

namespace {

// The files that `keys` of `schema` name; `uris` when they hold file URIs.
Named named_by_keys(ToolSteps& steps, std::string_view schema,
                    const std::vector<std::string_view>& keys, bool uris) {
  std::vector<std::string> named;
  for (const std::string_view key : keys) {
    const std::optional<std::string> printed =
        steps.read({"gsettings", "get", std::string(schema), std::string(key)});
    if (!printed) return std::nullopt;
    const std::optional<std::string> value = printed_string(*printed);
    if (!value) return std::nullopt;
    if (!value->empty()) named.push_back(uris ? path_of_file_uri(*value) : *value);
  }
  return named;
}

}  // namespace

Named named_on_gnome(ToolSteps& steps) {
  const std::optional<std::string> keys =
      steps.read({"gsettings", "list-keys", std::string(kGnomeSchema)});
  if (!keys) return std::nullopt;
  std::vector<std::string_view> named_keys = {"picture-uri"};
  if (has_dark_key(*keys)) named_keys.emplace_back("picture-uri-dark");
  return named_by_keys(steps, kGnomeSchema, named_keys, true);
}

Named named_on_cinnamon(ToolSteps& steps) {
  return named_by_keys(steps, kCinnamonSchema, {"picture-uri"}, true);
}

Named named_on_mate(ToolSteps& steps) {
  return named_by_keys(steps, kMateSchema, {"picture-filename"}, false);
}

bool set_on_cinnamon(ToolSteps& steps, Shown& shown) {
  return set_key(steps, kCinnamonSchema, "picture-uri", file_uri(shown.light.path()),
                 Effect::names_picture) &&
         leave_spanned(steps, kCinnamonSchema);
}

bool set_on_mate(ToolSteps& steps, Shown& shown) {
  return set_key(steps, kMateSchema, "picture-filename", shown.light.path(),
                 Effect::names_picture) &&
         leave_spanned(steps, kMateSchema);
}

bool span_on_cinnamon(ToolSteps& steps, Shown& shown) {
  return set_key(steps, kCinnamonSchema, "picture-uri", file_uri(shown.light.path()),
                 Effect::names_picture) &&
         set_key(steps, kCinnamonSchema, "picture-options", std::string(kSpanned), Effect::other);
}

bool span_on_mate(ToolSteps& steps, Shown& shown) {
  return set_key(steps, kMateSchema, "picture-filename", shown.light.path(),
                 Effect::names_picture) &&
         set_key(steps, kMateSchema, "picture-options", std::string(kSpanned), Effect::other);
}

}  // namespace korva::desktop
