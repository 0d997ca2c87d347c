// Texts for the user in the language the process speaks. Every such text is
// written in the sources in Brazilian Portuguese, Korva's own language, and is
// the key (msgid) of its translations in the gettext catalogues of po/; the
// texts are found there by xgettext through these functions' names (tr,
// tr_context, N_), so each text is written as a literal inside the call.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace korva::language {

inline constexpr const char* kTextDomain = "korva";

// `source` in the language set up for the process (setup.hpp); the source
// text itself where that is the source language, where nothing is set up, or
// where the catalogue has no translation for it. The text lives as long as
// the process.
const char* tr(const char* source);

// The same for a source text whose translation depends on where it is used:
// `context` tells the translator ("nome do papel de parede").
const char* tr_context(const char* context, const char* source);

// Marks a source text kept in a table for the catalogues; it is translated
// where it is shown, with tr.
constexpr const char* N_(const char* source) { return source; }

// `pattern` with its directives replaced by `values`: each "%s" by the next
// value, "%N$s" by the Nth (from 1; a translation may put them in another
// order), "%%" by "%". A directive without a value stays as it is. These are
// the directives of C's printf that msgfmt checks translations against.
std::string fill(std::string_view pattern, std::span<const std::string_view> values);
inline std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  return fill(pattern, std::span(values.begin(), values.size()));
}

// Whether tr and tr_context look texts up (false: they give the source texts).
void set_translating(bool on);

}  // namespace korva::language
