#include "commands/file_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korva::commands {
namespace {

TEST(FileNameCheck, AcceptsPlainNames) {
  for (const std::string& name :
       std::vector<std::string>{"korva-iphone.png", "a", "...", ".hidden", "a..b",
                                "nome com espaço.png", "back\\slash.png", std::string(255, 'x')}) {
    EXPECT_TRUE(check_file_name(name).ok()) << name;
  }
}

TEST(FileNameCheck, RefusesAnythingButOnePlainName) {
  struct Case {
    std::string name;
    std::string error;
  };
  const Case cases[] = {
      {"", R"(invalid file name "": it is empty)"},
      {".", R"(invalid file name ".": it names a folder)"},
      {"..", R"(invalid file name "..": it names a folder)"},
      {"../x.png", R"(invalid file name "../x.png": it contains "/")"},
      {"/etc/passwd", R"(invalid file name "/etc/passwd": it contains "/")"},
      {"a/", R"(invalid file name "a/": it contains "/")"},
      {"/", R"(invalid file name "/": it contains "/")"},
      {std::string("a\0b.png", 7), R"(invalid file name "a\0b.png": it contains a NUL character)"},
  };
  for (const auto& [name, error] : cases) {
    const Status checked = check_file_name(name);
    ASSERT_FALSE(checked.ok()) << name;
    EXPECT_EQ(checked.error(), error);
  }
}

}  // namespace
}  // namespace korva::commands
