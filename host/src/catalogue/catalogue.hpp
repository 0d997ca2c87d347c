// The catalogue as the native side needs it: the pattern labels, the palette
// names and the 168 named wallpapers, built by the same rule as the pages'
// catalogue (dist/js/wallpapers.js) from the same tables. Only data: the
// drawing stays in the engine. A test compares this with what the pages'
// modules export, in each language, so the two cannot drift apart.
//
// Names and labels are Brazilian Portuguese, the source texts; the functions
// named "shown" give them in the user's language (language/translate.hpp).
// Palette names are the same in every language.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korva::catalogue {

inline constexpr int kPatternCount = 6;
inline constexpr int kPaletteCount = 14;

// What ends the id of a dark entry ("hills-fire-d") and, before ".png", the
// file name of the dark picture of a light and dark pair (js/wallpapers.js
// writes the pages' side).
inline constexpr std::string_view kDarkSuffix = "-d";

// The four inputs of every render: pattern index, palette index, seed and the
// light flag (`inverted` true is the light variant).
struct Composition {
  int pattern = 0;
  int palette = 0;
  std::int64_t seed = 0;
  bool inverted = false;

  friend bool operator==(const Composition&, const Composition&) = default;
};

struct Wallpaper {
  std::string id;
  std::string name;  // the source name: "Colinas Fogo Escuro"
  Composition composition;
};

// "Colinas", "Onda", ...: the engine's PATTERN_LABELS, by index.
std::span<const std::string_view> pattern_labels();

// "Charcoal", "Stone", ...: the names of the engine's PALETTES, by index.
std::span<const std::string_view> palette_names();

// The label of pattern `pattern` in the user's language and the name of
// palette `palette`, each an index in range.
std::string_view shown_pattern_label(int pattern);
std::string_view palette_name(int palette);

// The entry's name in the user's language, made from the pattern's and the
// palette's words as the source name is ("Colinas Fogo Escuro", "Dark Fire Hills").
std::string shown_name(const Wallpaper& entry);

// The 168 entries in catalogue order.
const std::vector<Wallpaper>& wallpapers();

// The entry whose id equals `id` exactly (case-sensitive, as the viewer page
// looks ids up), or null.
const Wallpaper* find_wallpaper(std::string_view id);

// An index ("3") or a label ("montanhas"), compared without regard to ASCII
// letter case; nothing when neither matches. A pattern's label counts in the
// source language and in the user's.
std::optional<int> find_pattern(std::string_view text);
std::optional<int> find_palette(std::string_view text);

// "Claro" for the light variant, "Escuro" for the dark one, as the pages show
// them, in the user's language.
std::string_view shown_mode_label(bool inverted);

}  // namespace korva::catalogue
