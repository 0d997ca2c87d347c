#include "shell/colour_memory.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "support/temp_folder.hpp"

namespace korva::shell {
namespace {

using bridge::Rgb;

std::string content_of(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ColourMemory, ParsesOnlyItsOwnForm) {
  const struct {
    std::string_view text;
    std::optional<Rgb> colour;
  } cases[] = {
      {"#000000\n", Rgb{0, 0, 0}},
      {"#ffffff", Rgb{255, 255, 255}},
      {"#F0f0A0\n", Rgb{0xf0, 0xf0, 0xa0}},
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"#fff\n", std::nullopt},
      {"ffffff\n", std::nullopt},
      {"#fffffff\n", std::nullopt},
      {"#ffffff\n\n", std::nullopt},
      {"#gg0000\n", std::nullopt},
      {"rgb(1, 2, 3)\n", std::nullopt},
      {" #ffffff\n", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_remembered_colour(c.text), c.colour) << '"' << c.text << '"';
}

TEST(ColourMemory, RemembersAcrossRunsInAFolderItMakes) {
  const testing::TempFolder folder;
  const std::string file = folder / "config/korva/page-colour";
  EXPECT_EQ(read_remembered_colour(file), std::nullopt);  // first run: nothing yet

  EXPECT_EQ(remember_colour(file, Rgb{0xff, 0xff, 0xff}), std::nullopt);
  EXPECT_EQ(content_of(file), "#ffffff\n");
  EXPECT_EQ(remember_colour(file, Rgb{0x0a, 0x0b, 0x0c}), std::nullopt);
  EXPECT_EQ(read_remembered_colour(file), (Rgb{0x0a, 0x0b, 0x0c}));
  EXPECT_FALSE(std::ifstream(file + ".part").good());  // no temporary file left
}

TEST(ColourMemory, ReadsNothingFromAForeignOrLargeFile) {
  const testing::TempFolder folder;
  const std::string file = folder / "page-colour";
  std::ofstream(file) << std::string(100000, '#');
  EXPECT_EQ(read_remembered_colour(file), std::nullopt);
  EXPECT_EQ(read_remembered_colour(folder.path()), std::nullopt);  // a folder
}

TEST(ColourMemory, FailuresNameThePathAndTheSystemError) {
  const testing::TempFolder folder;
  // The folder cannot be made: a file stands where it would go.
  std::ofstream(folder / "korva") << "x";
  const auto blocked = remember_colour(folder / "korva/page-colour", Rgb{});
  ASSERT_TRUE(blocked.has_value());
  EXPECT_NE(blocked->find(folder / "korva/page-colour"), std::string::npos) << *blocked;
  EXPECT_NE(blocked->find("(os error 20)"), std::string::npos) << *blocked;  // ENOTDIR

  // A folder where the file should be: the rename fails, nothing is left.
  ::mkdir((folder / "taken").c_str(), 0700);
  const auto replaced = remember_colour(folder / "taken", Rgb{});
  ASSERT_TRUE(replaced.has_value());
  EXPECT_EQ(replaced->rfind("cannot replace " + (folder / "taken"), 0), 0U) << *replaced;
  EXPECT_FALSE(std::ifstream(folder / "taken.part").good());
}

}  // namespace
}  // namespace korva::shell
