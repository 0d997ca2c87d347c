// The rule that picks Korva's language from the locale variables.
#include "language/rule.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace korva::language {
namespace {

struct Case {
  const char* name;
  LocaleVariables variables;
  const char* chosen;
};

constexpr std::array<std::string_view, 1> kEnglishOnly = {"en"};

TEST(ChooseLanguage, FollowsTheUsersListAmongTheCataloguesKorvaHas) {
  const std::vector<Case> cases = {
      {"nothing set", {}, "pt_BR"},
      {"only LANGUAGE set", {.language = "en"}, "en"},
      {"only LANGUAGE set, a language Korva lacks: English", {.language = "de"}, "en"},
      {"only an empty LANGUAGE: nothing set", {.language = ":"}, "pt_BR"},
      {"the C locale", {.lang = "C"}, "pt_BR"},
      {"the C locale in UTF-8", {.lang = "C.UTF-8"}, "pt_BR"},
      {"the POSIX locale", {.lc_all = "POSIX"}, "pt_BR"},
      {"LANGUAGE before the C locale", {.language = "en", .lc_all = "C.UTF-8"}, "en"},
      {"the C locale after LANGUAGE's unknown entries", {.language = "de", .lang = "C"}, "pt_BR"},
      {"Brazilian Portuguese", {.lang = "pt_BR.UTF-8"}, "pt_BR"},
      {"European Portuguese is Portuguese", {.lang = "pt_PT.UTF-8"}, "pt_BR"},
      {"Portuguese without a country", {.lang = "pt"}, "pt_BR"},
      {"English of the United States", {.lang = "en_US.UTF-8"}, "en"},
      {"English with a modifier", {.lang = "en_IE@euro"}, "en"},
      {"a language Korva lacks: English", {.lang = "de_DE.UTF-8"}, "en"},
      {"another Korva lacks", {.lang = "fr"}, "en"},
      {"LANGUAGE first", {.language = "en", .lang = "pt_BR.UTF-8"}, "en"},
      {"LANGUAGE's order", {.language = "pt_BR:en", .lang = "en_US.UTF-8"}, "pt_BR"},
      {"LANGUAGE's unknown entries are skipped",
       {.language = "de:fr:pt", .lang = "de_DE.UTF-8"},
       "pt_BR"},
      {"LANGUAGE without a known entry: the locale",
       {.language = "de:fr", .lang = "pt_BR.UTF-8"},
       "pt_BR"},
      {"nothing known at all: English", {.language = "de:fr", .lang = "de_DE.UTF-8"}, "en"},
      {"empty entries", {.language = ":de::", .lang = "pt_BR.UTF-8"}, "pt_BR"},
      {"an empty LANGUAGE is unset", {.language = "", .lang = "en_US.UTF-8"}, "en"},
      {"C in LANGUAGE: Korva's own texts", {.language = "de:C:en", .lang = "en_US.UTF-8"}, "pt_BR"},
      {"LC_ALL before LC_MESSAGES and LANG",
       {.lc_all = "en_GB.UTF-8", .lc_messages = "pt_BR.UTF-8", .lang = "pt_BR.UTF-8"},
       "en"},
      {"LC_MESSAGES before LANG", {.lc_messages = "en_GB.UTF-8", .lang = "pt_BR.UTF-8"}, "en"},
      {"an empty LC_ALL is unset",
       {.lc_all = "", .lc_messages = "pt_BR.UTF-8", .lang = "en_US"},
       "pt_BR"},
      {"LANG alone", {.lang = "pt_BR.UTF-8"}, "pt_BR"},
      {"the C locale by LC_MESSAGES", {.lc_messages = "C", .lang = "en_US.UTF-8"}, "pt_BR"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_language(c.variables, kEnglishOnly), c.chosen) << c.name;
  }
}

// Languages a translator may add: a country's own catalogue comes before
// its language's, and Brazil's Portuguese stays the source's.
TEST(ChooseLanguage, TakesACountrysCatalogueBeforeItsLanguages) {
  constexpr std::array<std::string_view, 4> catalogues = {"en", "de", "pt_PT", "fr_CA"};
  const std::vector<Case> cases = {
      {"the country's catalogue", {.lang = "pt_PT.UTF-8"}, "pt_PT"},
      {"Brazil's is the source", {.lang = "pt_BR.UTF-8"}, "pt_BR"},
      {"Portuguese without a country", {.lang = "pt"}, "pt_BR"},
      {"the language's catalogue", {.lang = "de_AT.UTF-8"}, "de"},
      {"no catalogue of that country nor language", {.lang = "fr_FR.UTF-8"}, "en"},
      {"that country's", {.language = "fr_CA:en", .lang = "fr_FR.UTF-8"}, "fr_CA"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_language(c.variables, catalogues), c.chosen) << c.name;
  }
}

TEST(ChooseLanguage, WithoutTheFallbacksCatalogueSpeaksItsOwnLanguage) {
  EXPECT_EQ(choose_language({.lang = "de_DE.UTF-8"}, {}), "pt_BR");
}

TEST(PageLanguageTag, IsTheLanguageAsPagesNameIt) {
  EXPECT_EQ(page_language_tag("pt_BR"), "pt-BR");
  EXPECT_EQ(page_language_tag("en"), "en");
}

}  // namespace
}  // namespace korva::language
