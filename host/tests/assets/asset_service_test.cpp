// The lookup of the private scheme against small tables of known texts.
#include "assets/asset_service.hpp"
#include "brotli_fixture.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace korva::assets {
namespace {

using testing::brotli;
using testing::FixtureTable;

constexpr const char* kHome = "<!DOCTYPE html>\n<html lang=\"pt-BR\">home</html>\n";
constexpr const char* kCreate = "<!doctype html><title>create</title>";
constexpr const char* kViewer = "\n  <!DOCTYPE html>viewer";
constexpr const char* kStyles = "body { margin: 0; }";
constexpr const char* kEngine = "export const DESKTOP_W = 3840;";

// The nine page files with recognisable bodies, plus a few entries that show
// the fallback order and the content-type rules.
FixtureTable pages() {
  FixtureTable t;
  t.add("/index.html", kHome)
      .add("/create/index.html", kCreate)
      .add("/wallpaper/index.html", kViewer)
      .add("/styles.css", kStyles)
      .add("/js/engine.js", kEngine)
      .add("/js/wallpapers.js", "export const WALLPAPERS = [];")
      .add("/js/home.js", "import './engine.js';")
      .add("/js/detail.js", "import './wallpapers.js';")
      .add("/js/create.js", "import './engine.js'; // create")
      // Candidate "path.html" beats "path/index.html".
      .add("/guide.html", "guide page")
      .add("/guide/index.html", "guide folder")
      // Served through ".html" but typed by the requested ".css".
      .add("/theme.css.html", "not html at all")
      // The body's HTML opening wins over the ".js" extension.
      .add("/js/page.js", "<html><body>page</body></html>")
      .add("/notes.txt", "plain words");
  return t;
}

struct Case {
  const char* url;
  std::string body;
  const char* content_type;
};

// Readable test names: the URL (or body) in place of a byte dump.
void PrintTo(const Case& c, std::ostream* os) { *os << c.url; }

class ServeTest : public ::testing::TestWithParam<Case> {};

TEST_P(ServeTest, ServesTheExpectedAssetAndType) {
  const FixtureTable fixture = pages();
  const Case& c = GetParam();
  const Response r = serve(fixture.table(), c.url);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, c.body);
  EXPECT_EQ(r.content_type, c.content_type);
  EXPECT_EQ(r.allow_origin, "korva://localhost");
}

INSTANTIATE_TEST_SUITE_P(
    Lookup, ServeTest,
    ::testing::Values(
        // The nine keys and their types.
        Case{"korva://localhost/index.html", kHome, "text/html"},
        Case{"korva://localhost/create/index.html", kCreate, "text/html"},
        Case{"korva://localhost/wallpaper/index.html", kViewer, "text/html"},
        Case{"korva://localhost/styles.css", kStyles, "text/css"},
        Case{"korva://localhost/js/engine.js", kEngine, "text/javascript"},
        Case{"korva://localhost/js/wallpapers.js", "export const WALLPAPERS = [];",
             "text/javascript"},
        Case{"korva://localhost/js/home.js", "import './engine.js';", "text/javascript"},
        Case{"korva://localhost/js/detail.js", "import './wallpapers.js';", "text/javascript"},
        Case{"korva://localhost/js/create.js", "import './engine.js'; // create",
             "text/javascript"},
        // Query and fragment play no part in the lookup.
        Case{"korva://localhost/wallpaper/index.html?id=wave-toxic", kViewer, "text/html"},
        Case{"korva://localhost/wallpaper/index.html#top", kViewer, "text/html"},
        Case{"korva://localhost/index.html?next=/js/engine.js", kHome, "text/html"},
        Case{"korva://localhost/js/engine.js#x?y", kEngine, "text/javascript"},
        Case{"korva://localhost?id=1", kHome, "text/html"},
        // The origin alone, with or without "/".
        Case{"korva://localhost", kHome, "text/html"},
        Case{"korva://localhost/", kHome, "text/html"},
        // A folder: one trailing "/" goes, then "/index.html" is tried.
        Case{"korva://localhost/create/", kCreate, "text/html"},
        Case{"korva://localhost/create", kCreate, "text/html"},
        Case{"korva://localhost/js/engine.js/", kEngine, "text/javascript"},
        // Only one trailing "/" and only one leading "/" are removed.
        Case{"korva://localhost/create//", kHome, "text/html"},
        Case{"korva://localhost//js/engine.js", kHome, "text/html"},
        // Fallback order: path, path.html, path/index.html, index.html.
        Case{"korva://localhost/guide", "guide page", "text/html"},
        Case{"korva://localhost/guide/", "guide page", "text/html"},
        // Names of no asset end at the home page, typed as HTML.
        Case{"korva://localhost/picture.png", kHome, "text/html"},
        Case{"korva://localhost/js/missing.js", kHome, "text/html"},
        Case{"korva://localhost/styles", kHome, "text/html"},
        Case{"korva://localhost/%", kHome, "text/html"},
        // Keys match byte for byte, letter case included.
        Case{"korva://localhost/JS/ENGINE.JS", kHome, "text/html"},
        Case{"korva://localhost/Index.html", kHome, "text/html"},
        // Percent escapes are decoded before the lookup.
        Case{"korva://localhost/js/engine%2Ejs", kEngine, "text/javascript"},
        Case{"korva://localhost/js%2fengine.js", kEngine, "text/javascript"},
        Case{"korva://localhost/%6A%73/%65ngine.js", kEngine, "text/javascript"},
        // Another origin is not ours: its path is ignored.
        Case{"https://example.com/js/engine.js", kHome, "text/html"},
        Case{"korva://otherhost/js/engine.js", kHome, "text/html"},
        // The type follows the requested path and the body, not the candidate.
        Case{"korva://localhost/theme.css", "not html at all", "text/css"},
        Case{"korva://localhost/js/page.js", "<html><body>page</body></html>", "text/html"},
        Case{"korva://localhost/notes.txt", "plain words", "text/html"}));

// What is served when nothing can be: the path of the request after decoding.
struct MissingCase {
  const char* url;
  std::string body;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.url; }

class NotFoundTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(NotFoundTest, AnswersFiveHundredWithTheDecodedPath) {
  FixtureTable fixture;  // everything but the home page
  fixture.add("/js/engine.js", kEngine).add("/styles.css", kStyles);
  const Response r = serve(fixture.table(), GetParam().url);
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.content_type, "text/plain");
  EXPECT_EQ(r.body, GetParam().body);
  EXPECT_EQ(r.allow_origin, "korva://localhost");
}

INSTANTIATE_TEST_SUITE_P(
    PercentDecoding, NotFoundTest,
    ::testing::Values(
        MissingCase{"korva://localhost", "asset not found: index.html"},
        MissingCase{"korva://localhost/", "asset not found: index.html"},
        MissingCase{"korva://localhost/nope?x=1#y", "asset not found: nope"},
        MissingCase{"korva://localhost/a/b/", "asset not found: a/b"},
        MissingCase{"korva://localhost/caf%C3%A9", "asset not found: caf\u00e9"},
        MissingCase{"korva://localhost/%F0%9F%8C%B2", "asset not found: \U0001F332"},
        MissingCase{"korva://localhost/%41%42%63", "asset not found: ABc"},
        // "%" without two hex digits stays.
        MissingCase{"korva://localhost/100%", "asset not found: 100%"},
        MissingCase{"korva://localhost/%2", "asset not found: %2"},
        MissingCase{"korva://localhost/%zz%4", "asset not found: %zz%4"},
        // Invalid UTF-8: each maximal invalid part becomes one U+FFFD.
        MissingCase{"korva://localhost/%FF", "asset not found: \uFFFD"},
        MissingCase{"korva://localhost/a%E2%82", "asset not found: a\uFFFD"},
        MissingCase{"korva://localhost/%E2%82%41", "asset not found: \uFFFDA"},
        MissingCase{"korva://localhost/%C0%80", "asset not found: \uFFFD\uFFFD"},
        MissingCase{"korva://localhost/%ED%A0%80", "asset not found: \uFFFD\uFFFD\uFFFD"},
        MissingCase{"korva://localhost/%F4%90%80%80",
                    "asset not found: \uFFFD\uFFFD\uFFFD\uFFFD"},
        MissingCase{"korva://localhost/%80x", "asset not found: \uFFFDx"},
        MissingCase{"korva://localhost/raw\xFF", "asset not found: raw\uFFFD"},
        // The trailing "/" is removed before decoding, the leading one after.
        MissingCase{"korva://localhost/create%2F", "asset not found: create/"},
        MissingCase{"korva://localhost/%2Fjs", "asset not found: /js"},
        MissingCase{"korva://localhost/%00", std::string("asset not found: \0", 18)}));

TEST(CorruptEntry, CountsAsMissingAndFallsBack) {
  std::vector<std::uint8_t> truncated = brotli(kEngine);
  truncated.resize(truncated.size() / 2);
  std::vector<std::uint8_t> trailing = brotli(kEngine);
  trailing.push_back(0x00);
  const std::vector<std::vector<std::uint8_t>> corrupt = {
      {}, {0xFF, 0xFF, 0xFF, 0xFF}, truncated, trailing};
  for (const auto& stored : corrupt) {
    FixtureTable fixture;
    fixture.add("/index.html", kHome).raw("/js/engine.js", stored);
    const Response r = serve(fixture.table(), "korva://localhost/js/engine.js");
    EXPECT_EQ(r.status, 200) << stored.size();
    EXPECT_EQ(r.body, kHome) << stored.size();
    EXPECT_EQ(r.content_type, "text/html") << stored.size();
  }
}

TEST(CorruptEntry, CorruptFirstCandidateFallsToTheNext) {
  FixtureTable fixture;
  fixture.add("/index.html", kHome).raw("/guide", {1, 2, 3}).add("/guide.html", "guide page");
  EXPECT_EQ(serve(fixture.table(), "korva://localhost/guide").body, "guide page");
}

TEST(CorruptEntry, CorruptHomePageGivesFiveHundred) {
  FixtureTable fixture;
  fixture.raw("/index.html", {0x1B, 0x00});
  const Response r = serve(fixture.table(), "korva://localhost/js/engine.js");
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.content_type, "text/plain");
  EXPECT_EQ(r.body, "asset not found: js/engine.js");
}

TEST(EmptyTable, EveryRequestIsFiveHundred) {
  const Response r = serve({}, "korva://localhost/");
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body, "asset not found: index.html");
}

TEST(LargeAsset, DecompressesBeyondOneChunk) {
  std::string big;
  for (int i = 0; big.size() < 200000; ++i) big += "const v" + std::to_string(i) + " = " + std::to_string(i * 7919 % 10007) + ";\n";
  FixtureTable fixture;
  fixture.add("/index.html", kHome).add("/js/big.js", big);
  const Response r = serve(fixture.table(), "korva://localhost/js/big.js");
  EXPECT_EQ(r.body, big);
  EXPECT_EQ(r.content_type, "text/javascript");
}

// Bodies that open like an HTML document are typed "text/html" whatever the
// extension; anything else served for a ".js" path stays a script.
struct SniffCase {
  std::string body;
  bool html;
};

void PrintTo(const SniffCase& c, std::ostream* os) { *os << '"' << c.body << '"'; }

class SniffTest : public ::testing::TestWithParam<SniffCase> {};

TEST_P(SniffTest, HtmlOpeningDecidesBeforeTheExtension) {
  FixtureTable fixture;
  fixture.add("/index.html", kHome).add("/probe.js", GetParam().body);
  const Response r = serve(fixture.table(), "korva://localhost/probe.js");
  ASSERT_EQ(r.body, GetParam().body);
  EXPECT_EQ(r.content_type, GetParam().html ? "text/html" : "text/javascript");
}

INSTANTIATE_TEST_SUITE_P(
    HtmlSniffing, SniffTest,
    ::testing::Values(SniffCase{"<!DOCTYPE html>", true}, SniffCase{"<!doctype HTML>\n", true},
                      SniffCase{" \t\r\n\f<html lang=pt>", true}, SniffCase{"<HTML>", true},
                      SniffCase{"<head>", true}, SniffCase{"<body class=x>", true},
                      SniffCase{"<script>", true}, SniffCase{"<p>text", true},
                      SniffCase{"<!-- note -->", true}, SniffCase{"<title>t</title>", true},
                      SniffCase{"<html", false}, SniffCase{"<htmlx>", false},
                      SniffCase{"<!DOCTYPE svg>", false}, SniffCase{"<svg>", false},
                      SniffCase{"x<html>", false}, SniffCase{"// <html>", false},
                      SniffCase{"export const A = '<html>';", false}, SniffCase{"", false},
                      SniffCase{"   ", false}));

}  // namespace
}  // namespace korva::assets
