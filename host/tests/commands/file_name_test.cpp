#include "commands/file_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korva::commands {
using toolbox::Status;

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
      {"", R"(nome de arquivo inválido "": está vazio)"},
      {".", R"(nome de arquivo inválido ".": indica uma pasta)"},
      {"..", R"(nome de arquivo inválido "..": indica uma pasta)"},
      {"../x.png", R"(nome de arquivo inválido "../x.png": contém "/")"},
      {"/etc/passwd", R"(nome de arquivo inválido "/etc/passwd": contém "/")"},
      {"a/", R"(nome de arquivo inválido "a/": contém "/")"},
      {"/", R"(nome de arquivo inválido "/": contém "/")"},
      {std::string("a\0b.png", 7), R"(nome de arquivo inválido "a\0b.png": contém um caractere NUL)"},
  };
  for (const auto& [name, error] : cases) {
    const Status checked = check_file_name(name);
    ASSERT_FALSE(checked.ok()) << name;
    EXPECT_EQ(checked.error(), error);
  }
}

}  // namespace
}  // namespace korva::commands
