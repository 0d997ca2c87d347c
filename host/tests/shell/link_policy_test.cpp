#include "shell/link_policy.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace korva::shell {
namespace {

struct Case {
  std::string_view uri;
  Route navigation;  // the window going there
  Route new_window;  // a link asking for a new window, clicked by the user
};

TEST(LinkPolicy, RoutesEachAddress) {
  const Case cases[] = {
      {"korva://localhost/index.html", Route::stay, Route::refuse},
      {"korva://localhost/wallpaper/index.html?id=wave-toxic", Route::stay, Route::refuse},
      {"korva://localhost", Route::stay, Route::refuse},
      {"korva://localhost#top", Route::stay, Route::refuse},
      {"about:blank", Route::refuse, Route::refuse},
      {"about:srcdoc", Route::refuse, Route::refuse},
      // Other origins on the private scheme.
      {"korva://localhost.example/index.html", Route::refuse, Route::refuse},
      {"korva://localhost:8080/index.html", Route::refuse, Route::refuse},
      {"korva://localhost@example.org/", Route::refuse, Route::refuse},
      {"korva://other/index.html", Route::refuse, Route::refuse},
      // The web: only ever in the desktop's browser.
      {"https://korva.app/", Route::refuse, Route::open_outside},
      {"http://example.org/a?b#c", Route::refuse, Route::open_outside},
      {"HTTPS://EXAMPLE.ORG/", Route::refuse, Route::open_outside},
      {"https://example.org", Route::refuse, Route::open_outside},
      {"https://example.org?q", Route::refuse, Route::open_outside},
      // Not web addresses, or not ones to hand on.
      {"https:///path", Route::refuse, Route::refuse},
      {"https://", Route::refuse, Route::refuse},
      {"https:example.org", Route::refuse, Route::refuse},
      {"https://exa mple.org/", Route::refuse, Route::refuse},
      {"https://example.org/\n", Route::refuse, Route::refuse},
      {"file:///etc/passwd", Route::refuse, Route::refuse},
      {"mailto:someone@example.org", Route::refuse, Route::refuse},
      {"javascript:alert(1)", Route::refuse, Route::refuse},
      {"data:text/html,<p>x</p>", Route::refuse, Route::refuse},
      {"ftp://example.org/", Route::refuse, Route::refuse},
      {"httpx://example.org/", Route::refuse, Route::refuse},
      {"", Route::refuse, Route::refuse},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(route_navigation(c.uri), c.navigation) << c.uri;
    EXPECT_EQ(route_new_window(c.uri, true), c.new_window) << c.uri;
  }
}

TEST(LinkPolicy, ANewWindowNobodyClickedForOpensNothing) {
  EXPECT_EQ(route_new_window("https://korva.app/", false), Route::refuse);
}

}  // namespace
}  // namespace korva::shell
