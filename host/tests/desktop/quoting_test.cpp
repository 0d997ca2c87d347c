#include "desktop/quoting.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ownership/glib.hpp"
#include "support/stand_ins.hpp"
#include "system/program.hpp"

namespace korva::desktop {
namespace {

using system::describe_outcome;
using system::Environment;
using system::ProgramResult;
using system::run_program;

using testing::TempFolder;

// Paths that have broken desktop-picture scripts: spaces, both quotes, a
// backslash, shell and sway syntax, a line feed, non-ASCII and invalid UTF-8.
const std::vector<std::string> kAwkwardPaths = {
    "/tmp/korva/korva-custom-42.png",
    "/home/ana/Área de Trabalho/pasta \"nova\"/it's.png",
    "/tmp/back\\slash/\\$HOME/x.png",
    "/tmp/$(touch pwned)/`touch pwned`/$HOME/${HOME}.png",
    "/tmp/a;exec touch pwned,b/[x] {y} *.png",
    "/tmp/  two  spaces/\ttab/~tilde/#hash/!bang/%41.png",
    "/tmp/line\nfeed/x.png",
    "/tmp/\xC3\xA7\xC3\xA3o/\xFF\xFE-not-utf8.png",
    "/tmp/ends-with-backslash\\",
    "/tmp/quote-at-end'",
};

TEST(DesktopQuoting, FileUriPercentEncodesAllButUnreservedCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/tmp/korva/korva-custom-42.png", "file:///tmp/korva/korva-custom-42.png"},
      {"/tmp/a b/it's \"q\".png", "file:///tmp/a%20b/it%27s%20%22q%22.png"},
      {"/tmp/\xC3\xA7\xC3\xA3o.png", "file:///tmp/%C3%A7%C3%A3o.png"},
      {"/tmp/100%/#?&=+;,@:!$()*[]~_.png",
       "file:///tmp/100%25/%23%3F%26%3D%2B%3B%2C%40%3A%21%24%28%29%2A%5B%5D~_.png"},
      {"/tmp/\xFF\n\\", "file:///tmp/%FF%0A%5C"},
  };
  for (const auto& [path, uri] : cases) EXPECT_EQ(file_uri(path), uri) << path;
}

// gsettings parses its value with g_variant_parse(); so does this test.
TEST(DesktopQuoting, GVariantStringParsesBackToTheSameText) {
  for (const auto& text : kAwkwardPaths) {
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) continue;
    const std::string literal = gvariant_string(text);
    ownership::Owned<GError> error;
    const ownership::Owned<GVariant> value(g_variant_parse(
        G_VARIANT_TYPE_STRING, literal.c_str(), nullptr, nullptr, ownership::out(error)));
    ASSERT_NE(value, nullptr) << literal << ": " << (error ? error->message : "");
    EXPECT_EQ(std::string(g_variant_get_string(value.get(), nullptr)), text) << literal;
  }
}

// The last stage of sway's path handling is wordexp(3), the shell's word
// expansion with command substitution: the shell's own `eval` stands in for
// it. The earlier stages (sway's splitting at unquoted ";" "," and blanks, and
// its "$variable" replacement) only ever see backslash-escaped or quoted
// bytes, which quoting.hpp explains.
TEST(DesktopQuoting, SwayPathWordExpandsToExactlyThePathAndRunsNothing) {
  const TempFolder work;
  Environment env{{"PATH", "/usr/bin:/bin"}, {"HOME", "/home/someone"}};
  for (const auto& path : kAwkwardPaths) {
    const std::string word = sway_path_word(path);
    EXPECT_EQ(word.find("  "), std::string::npos) << word;
    const std::string out = work.path() + "/decoded";
    const ProgramResult result =
        run_program({"sh", "-c",
                     "cd \"$1\" && eval \"set -- $2\" && printf '%s' \"$#\" > count && "
                     "printf '%s' \"$1\" > decoded",
                     "sh", work.path(), word},
                    env);
    ASSERT_TRUE(result.succeeded()) << word << ": " << describe_outcome(result);
    EXPECT_EQ(testing::read_file(work.path() + "/count"), "1") << word;
    EXPECT_EQ(testing::read_file(out), path) << word;
    EXPECT_EQ(::access((work.path() + "/pwned").c_str(), F_OK), -1) << word;
  }
}

TEST(DesktopQuoting, SwayPathWordKeepsPlainPathsReadable) {
  EXPECT_EQ(sway_path_word("/tmp/korva/korva-custom-42.png"), "/tmp/korva/korva-custom-42.png");
  EXPECT_EQ(sway_path_word("/tmp/a b/$x"), "/tmp/a\\ b/\\$x");
  EXPECT_EQ(sway_path_word("/a\\b"), "/a\"\\\\\"b");
}

}  // namespace
}  // namespace korva::desktop
