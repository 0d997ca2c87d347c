#include "catalogue/catalogue.hpp"

#include <array>
#include <charconv>

namespace korva::catalogue {
namespace {

constexpr std::array<std::string_view, kPatternCount> kPatternLabels = {
    "Colinas", "Onda", "Dunas", "Montanhas", "Arcos", "Deserto"};

constexpr std::array<std::string_view, kPaletteCount> kPaletteNames = {
    "Charcoal",     "Stone",       "Blue",        "Sunrise",
    "Fire",         "Purple",      "Toxic Glow",  "Arctic Winter",
    "Neon Horizon", "Solar Flare", "Deep Forest", "Cosmic Blush Nebula",
    "Ocean Depths", "Blood Moon"};

// (id prefix, name prefix, pattern, seed), in catalogue order.
struct Group {
  std::string_view id_prefix;
  std::string_view name_prefix;
  int pattern;
  std::int64_t seed;
};
constexpr std::array<Group, 6> kGroups = {{
    {"hills", "Colinas", 0, 2718},
    {"wave", "Onda", 1, 3141},
    {"peaks", "Montanhas", 3, 1618},
    {"arcs", "Arcos", 4, 4669},
    {"dunes", "Dunas", 2, 5772},
    {"desert", "Deserto", 5, 8811},
}};

// (palette index, id word, name word), in catalogue order.
struct PaletteWord {
  int palette;
  std::string_view id_word;
  std::string_view name_word;
};
constexpr std::array<PaletteWord, kPaletteCount> kPaletteWords = {{
    {4, "fire", "Fogo"},
    {5, "purple", "Roxo"},
    {6, "toxic", "Tóxico"},
    {8, "neon", "Neon"},
    {11, "cosmic", "Cósmico"},
    {2, "blue", "Azul"},
    {10, "forest", "Floresta"},
    {7, "amber", "Âmbar"},
    {9, "solar", "Solar"},
    {3, "sunrise", "Amanhecer"},
    {0, "charcoal", "Carvão"},
    {1, "stone", "Pedra"},
    {12, "ocean", "Oceano"},
    {13, "blood", "Sangue"},
}};

std::vector<Wallpaper> build_catalogue() {
  std::vector<Wallpaper> entries;
  entries.reserve(kGroups.size() * 2 * kPaletteWords.size());
  for (const Group& group : kGroups) {
    for (const bool inverted : {true, false}) {
      for (const PaletteWord& word : kPaletteWords) {
        Wallpaper entry;
        entry.id =
            std::string(group.id_prefix) + "-" + std::string(word.id_word) + (inverted ? "" : "-d");
        entry.name = std::string(group.name_prefix) + " " + std::string(word.name_word) +
                     (inverted ? "" : " Escuro");
        entry.composition = Composition{group.pattern, word.palette, group.seed, inverted};
        entries.push_back(std::move(entry));
      }
    }
  }
  return entries;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// An index written in plain decimal digits below `count`, or a label of `labels`.
std::optional<int> find_index(std::string_view text, std::span<const std::string_view> labels) {
  int index = 0;
  const char* end = text.data() + text.size();
  if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    const auto [rest, error] = std::from_chars(text.data(), end, index);
    if (error == std::errc() && rest == end && index < static_cast<int>(labels.size()))
      return index;
    return std::nullopt;
  }
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (same_ignoring_case(text, labels[i])) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace

std::span<const std::string_view> pattern_labels() { return kPatternLabels; }

std::span<const std::string_view> palette_names() { return kPaletteNames; }

const std::vector<Wallpaper>& wallpapers() {
  static const std::vector<Wallpaper> catalogue = build_catalogue();
  return catalogue;
}

const Wallpaper* find_wallpaper(std::string_view id) {
  for (const Wallpaper& entry : wallpapers()) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

std::optional<int> find_pattern(std::string_view text) { return find_index(text, kPatternLabels); }

std::optional<int> find_palette(std::string_view text) { return find_index(text, kPaletteNames); }

std::string_view mode_label(bool inverted) { return inverted ? "Claro" : "Escuro"; }

std::string_view pattern_label(int pattern) {
  return pattern_labels()[static_cast<std::size_t>(pattern)];
}

std::string_view palette_name(int palette) {
  return palette_names()[static_cast<std::size_t>(palette)];
}

}  // namespace korva::catalogue
