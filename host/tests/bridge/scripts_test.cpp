#include "bridge/scripts.hpp"

#include <gtest/gtest.h>

namespace korva::bridge {
namespace {

TEST(InjectedScript, CarriesTheRunTokenAndNoPlaceholder) {
  const std::string script = injected_script("0badc0de", "pt-BR");
  EXPECT_NE(script.find("const TOKEN = '0badc0de';"), std::string::npos);
  EXPECT_NE(script.find("language: 'pt-BR'"), std::string::npos);
  EXPECT_EQ(script.find('@'), std::string::npos) << "an unreplaced placeholder is left";
  EXPECT_NE(script.find("'data-drag-region'"), std::string::npos);
  EXPECT_NE(script.find("handlers['korva']"), std::string::npos);
  EXPECT_NE(script.find("handlers['korva-chrome']"), std::string::npos);
}

// The tag goes into a string literal of the script: nothing else may.
TEST(InjectedScript, CarriesOnlyTheLanguageTagsCharacters) {
  EXPECT_NE(injected_script("0badc0de", "en' + alert(1) + '").find("language: 'enalert1'"),
            std::string::npos);
}

}  // namespace
}  // namespace korva::bridge
