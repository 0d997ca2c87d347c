/*
 * Chooses the language of the texts from the locale variables and the names of the catalogues at
 * hand. choose_language goes through the user's wishes in order and asks language_of about each;
 * the first one that can be served wins. The source language is matched by name, so it can be
 * chosen without a catalogue.
 */
#include "language/rule.hpp"

#include <algorithm>

namespace korva::language {
namespace {

constexpr std::string_view kSourceLanguageOnly = "pt";

bool has(std::span<const std::string_view> catalogues, std::string_view name) {
  return std::find(catalogues.begin(), catalogues.end(), name) != catalogues.end();
}

// "ll_CC" of "ll_CC.codeset@modifier".
std::string_view without_codeset(std::string_view name) {
  // find gives npos, the largest size, for a missing mark, so min picks whichever comes first, or
  // the whole name.
  return name.substr(0, std::min(name.find('.'), name.find('@')));
}

// The view points into `value`, which must outlive it.
std::optional<std::string_view> set_value(const std::optional<std::string>& value) {
  if (!value || value->empty()) return std::nullopt;
  return *value;
}

}  // namespace

bool is_c_locale(std::string_view name) {
  const std::string_view base = without_codeset(name);
  return base == "C" || base == "POSIX";
}

// The full name goes before the bare language: "de_AT.UTF-8" with only a "de" catalogue gives
// "de".
std::optional<std::string> language_of(std::string_view name,
                                       std::span<const std::string_view> catalogues) {
  if (name.empty()) return std::nullopt;
  if (is_c_locale(name)) return std::string(kSourceLanguage);
  const std::string_view full = without_codeset(name);
  const std::string_view only = full.substr(0, full.find('_'));
  if (has(catalogues, full)) return std::string(full);
  if (full == kSourceLanguage) return std::string(kSourceLanguage);
  if (has(catalogues, only)) return std::string(only);
  if (only == kSourceLanguageOnly) return std::string(kSourceLanguage);
  return std::nullopt;
}

std::string choose_language(const LocaleVariables& variables,
                            std::span<const std::string_view> catalogues) {
  // The user's list: LANGUAGE's entries, then the locale.
  bool listed = false;
  if (const auto list = set_value(variables.language)) {
    std::string_view rest = *list;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string_view entry = rest.substr(0, colon);
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
      // Remembers that something was asked for, so an unmet wish ends in the fallback and not in
      // the source language.
      listed = listed || !entry.empty();
      if (auto found = language_of(entry, catalogues)) return std::move(*found);
    }
  }
  // Only the first variable set counts; an unmatched LC_ALL does not lead on to LANG.
  std::optional<std::string_view> locale = set_value(variables.lc_all);
  if (!locale) locale = set_value(variables.lc_messages);
  if (!locale) locale = set_value(variables.lang);
  // Nothing set at all is Korva's own language; the C locale is too (below).
  if (!locale && !listed) return std::string(kSourceLanguage);
  if (locale) {
    if (auto found = language_of(*locale, catalogues)) return std::move(*found);
  }
  return std::string(has(catalogues, kFallbackLanguage) ? kFallbackLanguage : kSourceLanguage);
}

std::string page_language_tag(std::string_view language) {
  std::string tag(language);
  std::replace(tag.begin(), tag.end(), '_', '-');
  return tag;
}

}  // namespace korva::language
