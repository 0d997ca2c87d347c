// Prints the native catalogue data as JSON, for catalogue_matches_pages.test.mjs
// to compare with what the pages' modules export: the engine's labels and
// names and the entries as the sources have them, and the labels and names
// shown in the language this process's environment picks (set up with the
// compiled catalogues of the folder given as the argument).
#include <cstdio>
#include <string>
#include <string_view>

#include "catalogue/catalogue.hpp"
#include "catalogue/share_code.hpp"
#include "language/setup.hpp"

namespace {

// The texts hold no quote, backslash or control character; the test would
// see any JSON this gets wrong.
std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

int main(int argc, char** argv) {
  using namespace korva::catalogue;
  const std::string language =
      korva::language::set_up_process(argc > 1 ? argv[1] : korva::language::catalogue_folder());
  std::string json = "{\"language\":" + quoted(language) + ",\"patternLabels\":[";
  for (std::size_t i = 0; i < pattern_labels().size(); ++i)
    json += (i ? "," : "") + quoted(pattern_labels()[i]);
  json += "],\"shownPatternLabels\":[";
  for (int i = 0; i < kPatternCount; ++i) json += (i ? "," : "") + quoted(shown_pattern_label(i));
  json += "],\"shownModeLabels\":[" + quoted(shown_mode_label(true)) + "," +
          quoted(shown_mode_label(false));
  json += "],\"paletteNames\":[";
  for (std::size_t i = 0; i < palette_names().size(); ++i)
    json += (i ? "," : "") + quoted(palette_names()[i]);
  json += "],\"wallpapers\":[";
  bool first = true;
  for (const Wallpaper& entry : wallpapers()) {
    const Composition& c = entry.composition;
    json += std::string(first ? "" : ",") + "{\"id\":" + quoted(entry.id) +
            ",\"name\":" + quoted(entry.name) + ",\"shownName\":" + quoted(shown_name(entry)) +
            ",\"pattern\":" + std::to_string(c.pattern) +
            ",\"palette\":" + std::to_string(c.palette) + ",\"seed\":" + std::to_string(c.seed) +
            ",\"inverted\":" + (c.inverted ? "true" : "false") +
            ",\"code\":" + quoted(share_code(c)) + "}";
    first = false;
  }
  // The share codes of every pattern, palette and mode with seeds at the edges.
  json += "],\"codes\":[";
  first = true;
  for (const std::int64_t seed :
       {std::int64_t{0}, std::int64_t{1}, std::int64_t{99999}, kMaxCodeSeed}) {
    for (int pattern = 0; pattern < kPatternCount; ++pattern) {
      for (int palette = 0; palette < kPaletteCount; ++palette) {
        for (const bool inverted : {false, true}) {
          json += std::string(first ? "" : ",") + "[" + std::to_string(pattern) + "," +
                  std::to_string(palette) + "," + std::to_string(seed) + "," +
                  (inverted ? "true" : "false") + "," +
                  quoted(share_code(Composition{pattern, palette, seed, inverted})) + "]";
          first = false;
        }
      }
    }
  }
  json += "]}\n";
  std::fputs(json.c_str(), stdout);
  return 0;
}
