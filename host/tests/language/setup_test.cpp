// The process's set-up with the real gettext and the catalogues compiled from
// po/ by this build, each case in a forked child (it changes the locale and
// the environment): the texts come in the language the rule picks, also once
// the toolkit has set the locale from the environment again.
#include "language/setup.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <vector>

#include "language/translate.hpp"
#include "support/child.hpp"

namespace korva::language {
namespace {

struct Case {
  const char* language;  // LANGUAGE, or nullptr
  const char* lang;      // LANG
  const char* chosen;
  const char* close_window;  // tr("Fechar Janela")
  const char* lc_all = nullptr;
};

std::string set_up_in_child(const Case& c) {
  return testing::in_child([&c] {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
      testing::set_env(name, nullptr);
    testing::set_env("LANGUAGE", c.language);
    testing::set_env("LANG", c.lang);
    testing::set_env("LC_ALL", c.lc_all);
    const std::string chosen = set_up_process(KORVA_CATALOGUE_DIR);
    const std::string first = tr("Fechar Janela");
    // As GTK does at its start.
    std::setlocale(LC_ALL, "");
    const char* language = std::getenv("LANGUAGE");
    return chosen + "|" + process_language() + "|" + first + "|" + tr("Fechar Janela") + "|" +
           tr_context("wallpaper name", "%1$s %2$s") + "|" + (language != nullptr ? language : "-");
  });
}

TEST(SetUpProcess, SpeaksTheChosenLanguageThroughGettext) {
  const std::vector<Case> cases = {
      {nullptr, "en_US.UTF-8", "en", "Close Window"},
      {nullptr, "de_DE.UTF-8", "en", "Close Window"},
      {"fr:en", "fr_FR.UTF-8", "en", "Close Window"},
      {nullptr, "C.UTF-8", "pt_BR", "Fechar Janela"},
      {"en", "C", "en", "Close Window"},
      {"en", nullptr, "en", "Close Window"},
      {"en", "pt_BR.UTF-8", "en", "Close Window", "C"},
      {"pt:en", "en_US.UTF-8", "pt_BR", "Fechar Janela"},
      {nullptr, "pt_BR.UTF-8", "pt_BR", "Fechar Janela"},
  };
  for (const Case& c : cases) {
    // LANGUAGE becomes the translation's; Korva's own language leaves it be.
    const bool english = std::string(c.chosen) == "en";
    const std::string name_pattern = english ? "%2$s %1$s" : "%1$s %2$s";
    const std::string language = english ? "en" : (c.language != nullptr ? c.language : "-");
    EXPECT_EQ(set_up_in_child(c), std::string(c.chosen) + "|" + c.chosen + "|" + c.close_window +
                                      "|" + c.close_window + "|" + name_pattern + "|" + language)
        << (c.language != nullptr ? c.language : "-") << " " << (c.lang != nullptr ? c.lang : "-")
        << " " << (c.lc_all != nullptr ? c.lc_all : "-");
  }
}

TEST(SetUpProcess, TheSourceLanguageUntilThen) { EXPECT_EQ(process_language(), "pt_BR"); }

}  // namespace
}  // namespace korva::language
