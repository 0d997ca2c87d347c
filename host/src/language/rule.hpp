// Which language Korva speaks: the first of the user's preferred languages
// that it has a catalogue for. Brazilian Portuguese is Korva's own language
// (its texts are the source texts); the others are translations, one
// catalogue each, named as gettext names them ("en", "de", "pt_PT").
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korva::language {

// The language of the source texts, and the one spoken where the user's list
// ends without a language Korva has.
inline constexpr std::string_view kSourceLanguage = "pt_BR";
inline constexpr std::string_view kFallbackLanguage = "en";

// The variables that name the user's languages; an empty value counts as unset.
struct LocaleVariables {
  std::optional<std::string> language = {};     // LANGUAGE: "de_AT:de:en", a preference list
  std::optional<std::string> lc_all = {};       // LC_ALL
  std::optional<std::string> lc_messages = {};  // LC_MESSAGES
  std::optional<std::string> lang = {};         // LANG
};

// The language to speak, `kSourceLanguage` or one of `catalogues`: the
// first that names a language Korva has (see `language_of`) among each entry
// of LANGUAGE in turn, then the locale, the first of LC_ALL, LC_MESSAGES and
// LANG that is set. The C or POSIX locale (in any form: "C", "C.UTF-8",
// "POSIX"), as an entry or as the locale, is the source language, and so is
// nothing set at all; a list without a language Korva has is the fallback
// language (the source language when there is no catalogue for it).
std::string choose_language(const LocaleVariables& variables,
                            std::span<const std::string_view> catalogues);

// The language one locale or language name ("pt_PT.UTF-8", "en_GB@euro", "de",
// "C") stands for among `catalogues`: a catalogue of the same language and
// country, the source language for "pt_BR", a catalogue of the same language,
// the source language for any other "pt" and for C and POSIX; nothing else.
std::optional<std::string> language_of(std::string_view name,
                                       std::span<const std::string_view> catalogues);

// Whether a locale name is the C or POSIX locale ("C", "C.UTF-8", "POSIX").
bool is_c_locale(std::string_view name);

// "pt-BR", "en": a language as pages (`<html lang>`) name it.
std::string page_language_tag(std::string_view language);

}  // namespace korva::language
