#include "language/setup.hpp"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "language/translate.hpp"

namespace korva::language {
namespace {

std::mutex language_mutex;
std::string chosen_language(kSourceLanguage);

std::optional<std::string> variable(const char* value) {
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

std::span<const std::string_view> catalogues() {
  // KORVA_CATALOGUES: the names of po/LINGUAS, separated by spaces.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list;
    std::string_view rest = KORVA_CATALOGUES;
    while (!rest.empty()) {
      const std::size_t space = rest.find(' ');
      if (space != 0) list.push_back(rest.substr(0, space));
      if (space == std::string_view::npos) break;
      rest.remove_prefix(space + 1);
    }
    return list;
  }();
  return names;
}

LocaleVariables process_variables() {
  return LocaleVariables{
      .language = variable(std::getenv("LANGUAGE")),
      .lc_all = variable(std::getenv("LC_ALL")),
      .lc_messages = variable(std::getenv("LC_MESSAGES")),
      .lang = variable(std::getenv("LANG")),
  };
}

std::string set_up_process(const std::string& catalogue_folder) {
  // The messages locale the variables name; it may not be installed, and
  // then stays "C".
  std::setlocale(LC_MESSAGES, "");
  std::string language = choose_language(process_variables(), catalogues());
  const bool translated = language != kSourceLanguage;
  if (translated) {
    // gettext's own list, which the toolkit's texts and the programs Korva
    // starts follow too. Korva's own language needs none: its texts are
    // the source's, and the rest speak as the environment says.
    ::setenv("LANGUAGE", language.c_str(), 1);
    // gettext reads LANGUAGE only outside the plain C locale: where the
    // variables name it, or a locale not installed here (setlocale failed
    // and stayed "C"), messages come under C.UTF-8, which glibc always has.
    // The toolkit sets the locale from the environment again at its start,
    // so the environment names C.UTF-8 too where it named C (a locale that is
    // not installed fails again there and keeps this).
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    if (messages == nullptr || is_c_locale(messages)) {
      std::setlocale(LC_MESSAGES, "C.UTF-8");
      const LocaleVariables named = process_variables();
      const auto set = [](const std::optional<std::string>& value) {
        return value && !value->empty();
      };
      if (set(named.lc_all)) {
        if (is_c_locale(*named.lc_all)) ::setenv("LC_ALL", "C.UTF-8", 1);
      } else {
        const std::optional<std::string>& locale =
            set(named.lc_messages) ? named.lc_messages : named.lang;
        if (!set(locale) || is_c_locale(*locale)) ::setenv("LC_MESSAGES", "C.UTF-8", 1);
      }
    }
    ::bindtextdomain(kTextDomain, catalogue_folder.c_str());
    ::bind_textdomain_codeset(kTextDomain, "UTF-8");
  }
  set_translating(translated);
  const std::lock_guard lock(language_mutex);
  chosen_language = language;
  return language;
}

std::string process_language() {
  const std::lock_guard lock(language_mutex);
  return chosen_language;
}

std::string catalogue_folder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && executable.is_absolute()) {
    const std::filesystem::path beside = executable.parent_path().parent_path() / "share/locale";
    if (std::filesystem::is_directory(beside, error)) return beside.string();
  }
  return KORVA_INSTALLED_CATALOGUES;
}

}  // namespace korva::language
