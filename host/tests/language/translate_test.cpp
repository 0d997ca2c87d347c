// Filling a text's directives; texts before any set-up.
#include "language/translate.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace korva::language {
namespace {

TEST(Fill, ReplacesEachDirectiveByItsValue) {
  struct Case {
    const char* pattern;
    std::vector<std::string_view> values;
    const char* filled;
  };
  const std::vector<Case> cases = {
      {"nada", {}, "nada"},
      {"a opção %s precisa de um valor", {"--size"}, "a opção --size precisa de um valor"},
      {"%s e %s", {"um", "dois"}, "um e dois"},
      {"%2$s %1$s", {"Colinas", "Fogo"}, "Fogo Colinas"},
      {"%1$s, %1$s", {"eco"}, "eco, eco"},
      {"100%% de %s", {"Korva"}, "100% de Korva"},
      {"%s sem valor: %s", {"um"}, "um sem valor: %s"},
      {"%3$s fora", {"um", "dois"}, "%3$s fora"},
      {"%d e %", {"x"}, "%d e %"},
      {"um valor com %s dentro", {"%1$s"}, "um valor com %1$s dentro"},
      {"%10$s", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "dez"}, "dez"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fill(c.pattern, c.values), c.filled) << c.pattern;
  }
}

TEST(Translate, GivesTheSourceTextsBeforeAnySetUp) {
  const char* source = "Fechar Janela";
  EXPECT_EQ(tr(source), source);
  EXPECT_STREQ(tr_context("weekday", "Domingo"), "Domingo");
}

}  // namespace
}  // namespace korva::language
