#include "bridge/sender.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace korva::bridge {
namespace {

constexpr std::string_view kToken = "0123456789abcdef0123456789abcdef";

TEST(Sender, OnlyTheMainWindowsAppPagesWithTheRunTokenAreAdmitted) {
  const struct {
    std::string_view label;
    std::string_view uri;
    std::string_view token;
    bool admitted;
  } cases[] = {
      {"main", "korva://localhost/index.html", kToken, true},
      {"main", "korva://localhost/wallpaper/index.html?id=wave-toxic", kToken, true},
      {"main", "korva://localhost", kToken, true},
      {"main", "korva://localhost/", kToken, true},
      {"main", "korva://localhost#x", kToken, true},
      {"main", "korva://localhost?x", kToken, true},
      // another origin in the top frame
      {"main", "https://example.org/index.html", kToken, false},
      {"main", "korva://localhost.example.org/index.html", kToken, false},
      {"main", "korva://localhost:8080/index.html", kToken, false},
      {"main", "korva://localhostx/", kToken, false},
      {"main", "korva://other/index.html", kToken, false},
      {"main", "file:///korva://localhost/", kToken, false},
      {"main", "about:blank", kToken, false},
      {"main", "", kToken, false},
      // a frame or page script without the token, or with a wrong one
      {"main", "korva://localhost/index.html", "", false},
      {"main", "korva://localhost/index.html", "0123456789abcdef0123456789abcdeF", false},
      {"main", "korva://localhost/index.html", "0123456789abcdef", false},
      {"main", "korva://localhost/index.html", "0123456789abcdef0123456789abcdef0", false},
      // another window
      {"other", "korva://localhost/index.html", kToken, false},
      {"", "korva://localhost/index.html", kToken, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sender_admitted(Sender{c.label, c.uri, c.token}, kToken), c.admitted)
        << c.label << " " << c.uri << " " << c.token;
  }
}

TEST(Sender, AnEmptyRunTokenAdmitsNobody) {
  EXPECT_FALSE(sender_admitted(Sender{"main", "korva://localhost/index.html", ""}, ""));
}

TEST(Sender, RunTokensAreLongAndFresh) {
  std::set<std::string> tokens;
  for (int i = 0; i < 100; ++i) {
    const std::string token = make_run_token();
    EXPECT_EQ(token.size(), 64U);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    tokens.insert(token);
  }
  EXPECT_EQ(tokens.size(), 100U);
}

}  // namespace
}  // namespace korva::bridge
