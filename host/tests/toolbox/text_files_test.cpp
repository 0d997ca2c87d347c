#include "toolbox/text_files.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/temp_folder.hpp"

namespace korva::toolbox {
namespace {

TEST(LinesOf, SplitsAtLineFeedsWithoutTheirCarriageReturns) {
  using Lines = std::vector<std::string_view>;
  const struct {
    std::string_view text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"one", {"one"}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\r\ntwo", {"one", "two"}},
      {"one\n\ntwo", {"one", "", "two"}},
      // Only the "\r" of a line ending goes; spaces and other "\r" stay.
      {"a \r\r\nb\rc", {"a \r", "b\rc"}},
  };
  for (const auto& c : cases) EXPECT_EQ(lines_of(c.text), c.lines) << c.text;
}

TEST(TrimmedEnd, RemovesTheGivenCharactersAtTheEndOnly) {
  EXPECT_EQ(trimmed_end(" a b \r \r", " \r"), " a b");
  EXPECT_EQ(trimmed_end("\r\n", "\r\n"), "");
  EXPECT_EQ(trimmed_end("abc", " "), "abc");
}

TEST(ReadTextFile, ReadsWholeFilesUpToTheLimitAndNothingWhereThereIsNone) {
  const korva::testing::TempFolder folder;
  const std::string big(10000, 'x');
  korva::testing::write_file(folder / "big", big);
  EXPECT_EQ(read_text_file(folder / "big"), big);
  // Reading stops at the first read past the limit.
  const std::string limited = read_text_file(folder / "big", 100);
  EXPECT_GE(limited.size(), 100u);
  EXPECT_LT(limited.size(), big.size());
  EXPECT_EQ(read_text_file(folder / "missing"), "");
  EXPECT_EQ(read_text_file(folder.path()), "");  // a folder
}

}  // namespace
}  // namespace korva::toolbox
