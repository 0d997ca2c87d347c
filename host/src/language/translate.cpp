#include "language/translate.hpp"

#include <libintl.h>

#include <atomic>
#include <utility>

namespace korva::language {
namespace {

// Off until the process is set up to speak a language other than the source
// language: the source texts are then the texts, whatever catalogues exist.
std::atomic<bool> translating{false};

// The number in "%N$s" at `at` (just past the "%"), with the directive's
// length; nothing when the text there is no such directive.
std::pair<std::size_t, std::size_t> positional(std::string_view pattern, std::size_t at) {
  std::size_t number = 0;
  std::size_t end = at;
  while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9' && end - at < 3) {
    number = number * 10 + static_cast<std::size_t>(pattern[end] - '0');
    ++end;
  }
  if (number == 0 || pattern.substr(end, 2) != "$s") return {0, 0};
  return {number, end + 2 - at};
}

}  // namespace

void set_translating(bool on) { translating.store(on); }

const char* tr(const char* source) {
  if (!translating.load()) return source;
  return dgettext(kTextDomain, source);
}

const char* tr_context(const char* context, const char* source) {
  if (!translating.load()) return source;
  // gettext keeps a context and its text as one key, joined by EOT; a text
  // without a translation comes back as the very key that was asked for.
  const std::string key = std::string(context) + '\004' + source;
  const char* translated = dgettext(kTextDomain, key.c_str());
  return translated == key.c_str() ? source : translated;
}

std::string fill(std::string_view pattern, std::span<const std::string_view> list) {
  std::string text;
  text.reserve(pattern.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      text += pattern[i];
      continue;
    }
    if (pattern[i + 1] == '%') {
      text += '%';
      ++i;
    } else if (pattern[i + 1] == 's' && next < list.size()) {
      text += list[next++];
      ++i;
    } else if (const auto [number, length] = positional(pattern, i + 1);
               number != 0 && number <= list.size()) {
      text += list[number - 1];
      i += length;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

}  // namespace korva::language
