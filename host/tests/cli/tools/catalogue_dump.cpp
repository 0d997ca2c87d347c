// Prints the native catalogue data as JSON, for catalogue_matches_pages.test.mjs
// to compare with what the pages' modules export.
#include <cstdio>
#include <string>
#include <string_view>

#include "catalogue/catalogue.hpp"

namespace {

// The texts hold no quote, backslash or control character; the test would
// see any JSON this gets wrong.
std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

int main() {
  using namespace korva::catalogue;
  std::string json = "{\"patternLabels\":[";
  for (std::size_t i = 0; i < pattern_labels().size(); ++i)
    json += (i ? "," : "") + quoted(pattern_labels()[i]);
  json += "],\"paletteNames\":[";
  for (std::size_t i = 0; i < palette_names().size(); ++i)
    json += (i ? "," : "") + quoted(palette_names()[i]);
  json += "],\"wallpapers\":[";
  bool first = true;
  for (const Wallpaper& entry : wallpapers()) {
    const Composition& c = entry.composition;
    json += std::string(first ? "" : ",") + "{\"id\":" + quoted(entry.id) +
            ",\"name\":" + quoted(entry.name) + ",\"pattern\":" + std::to_string(c.pattern) +
            ",\"palette\":" + std::to_string(c.palette) + ",\"seed\":" + std::to_string(c.seed) +
            ",\"inverted\":" + (c.inverted ? "true" : "false") + "}";
    first = false;
  }
  json += "]}\n";
  std::fputs(json.c_str(), stdout);
  return 0;
}
