#include "catalogue/catalogue.hpp"

#include <array>
#include <charconv>

#include "language/translate.hpp"

namespace korva::catalogue {
namespace {

using language::N_;
using language::tr;

constexpr std::array<std::string_view, kPatternCount> kPatternLabels = {
    N_("Colinas"), N_("Onda"), N_("Dunas"), N_("Montanhas"), N_("Arcos"), N_("Deserto")};

constexpr std::array<std::string_view, kPaletteCount> kPaletteNames = {
    "Charcoal",     "Stone",       "Blue",        "Sunrise",
    "Fire",         "Purple",      "Toxic Glow",  "Arctic Winter",
    "Neon Horizon", "Solar Flare", "Deep Forest", "Cosmic Blush Nebula",
    "Ocean Depths", "Blood Moon"};

// (id prefix, name prefix, pattern, seed), in catalogue order.
struct Group {
  std::string_view id_prefix;
  const char* name_prefix;
  int pattern;
  std::int64_t seed;
};
constexpr std::array<Group, 6> kGroups = {{
    {"hills", N_("Colinas"), 0, 2718},
    {"wave", N_("Onda"), 1, 3141},
    {"peaks", N_("Montanhas"), 3, 1618},
    {"arcs", N_("Arcos"), 4, 4669},
    {"dunes", N_("Dunas"), 2, 5772},
    {"desert", N_("Deserto"), 5, 8811},
}};

// (palette index, id word, name word), in catalogue order.
struct PaletteWord {
  int palette;
  std::string_view id_word;
  const char* name_word;
};
constexpr std::array<PaletteWord, kPaletteCount> kPaletteWords = {{
    {4, "fire", N_("Fogo")},
    {5, "purple", N_("Roxo")},
    {6, "toxic", N_("Tóxico")},
    {8, "neon", N_("Neon")},
    {11, "cosmic", N_("Cósmico")},
    {2, "blue", N_("Azul")},
    {10, "forest", N_("Floresta")},
    {7, "amber", N_("Âmbar")},
    {9, "solar", N_("Solar")},
    {3, "sunrise", N_("Amanhecer")},
    {0, "charcoal", N_("Carvão")},
    {1, "stone", N_("Pedra")},
    {12, "ocean", N_("Oceano")},
    {13, "blood", N_("Sangue")},
}};

const Group& group_of(int pattern) {
  for (const Group& group : kGroups) {
    if (group.pattern == pattern) return group;
  }
  return kGroups.front();
}

const PaletteWord& word_of(int palette) {
  for (const PaletteWord& word : kPaletteWords) {
    if (word.palette == palette) return word;
  }
  return kPaletteWords.front();
}

std::vector<Wallpaper> build_catalogue() {
  std::vector<Wallpaper> entries;
  entries.reserve(kGroups.size() * 2 * kPaletteWords.size());
  for (const Group& group : kGroups) {
    for (const bool inverted : {true, false}) {
      for (const PaletteWord& word : kPaletteWords) {
        Wallpaper entry;
        entry.id = std::string(group.id_prefix) + "-" + std::string(word.id_word) +
                   std::string(inverted ? "" : kDarkSuffix);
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

std::optional<int> find_pattern(std::string_view text) {
  if (const auto index = find_index(text, kPatternLabels)) return index;
  std::array<std::string_view, kPatternCount> shown{};
  for (int i = 0; i < kPatternCount; ++i)
    shown[static_cast<std::size_t>(i)] = shown_pattern_label(i);
  return find_index(text, shown);
}

std::optional<int> find_palette(std::string_view text) { return find_index(text, kPaletteNames); }

std::string_view shown_mode_label(bool inverted) { return inverted ? tr("Claro") : tr("Escuro"); }

std::string_view shown_pattern_label(int pattern) {
  // Each label is a whole literal: its data ends with a NUL.
  return tr(kPatternLabels[static_cast<std::size_t>(pattern)].data());
}

std::string shown_name(const Wallpaper& entry) {
  const Composition& c = entry.composition;
  // TRANSLATORS: a wallpaper's name: its pattern's word ("Colinas") and its
  // palette's ("Fogo"), as in "Colinas Fogo".
  std::string name =
      language::fill(language::tr_context("wallpaper name", "%1$s %2$s"),
                     {tr(group_of(c.pattern).name_prefix), tr(word_of(c.palette).name_word)});
  if (c.inverted) return name;
  // TRANSLATORS: the name of a dark wallpaper, made from its light twin's ("Colinas Fogo").
  return language::fill(language::tr_context("dark wallpaper name", "%s Escuro"), {name});
}

std::string_view palette_name(int palette) {
  return palette_names()[static_cast<std::size_t>(palette)];
}

}  // namespace korva::catalogue
