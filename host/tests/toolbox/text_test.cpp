#include "toolbox/text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korva::toolbox {
namespace {

constexpr const char* kFFFD = "\xEF\xBF\xBD";

std::string replaced(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += kFFFD;
  return text;
}

struct LossyCase {
  const char* label;
  std::string bytes;
  std::string text;
};

void PrintTo(const LossyCase& test_case, std::ostream* out) { *out << test_case.label; }

class LossyUtf8 : public ::testing::TestWithParam<LossyCase> {};

TEST_P(LossyUtf8, ReplacesEachMaximalSubpartOnce) {
  EXPECT_EQ(lossy_utf8(GetParam().bytes), GetParam().text);
  EXPECT_EQ(is_valid_utf8(GetParam().bytes), GetParam().bytes == GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LossyUtf8,
    ::testing::Values(
        LossyCase{"ascii", "/tmp/korva/a.png", "/tmp/korva/a.png"},
        LossyCase{"two_three_four_byte_characters",
                  "/home/jos\xC3\xA9/\xE2\x82\xAC\xF0\x9F\x8C\x84",
                  "/home/jos\xC3\xA9/\xE2\x82\xAC\xF0\x9F\x8C\x84"},
        LossyCase{"lone_ff",
                  "a\xFF"
                  "b",
                  "a" + replaced(1) + "b"},
        LossyCase{"lone_continuation", "\x80", replaced(1)},
        LossyCase{"truncated_three_byte_then_ascii",
                  "\xE2\x82"
                  "A",
                  replaced(1) + "A"},
        LossyCase{"truncated_at_end", "a\xC3", "a" + replaced(1)},
        LossyCase{"truncated_four_byte_at_end", "\xF1\x80\x80", replaced(1)},
        // The second byte is out of range for the lead, so the lead stands alone.
        LossyCase{"overlong_three_byte", "\xE0\x80\xAF", replaced(3)},
        LossyCase{"overlong_two_byte", "\xC0\xAF", replaced(2)},
        LossyCase{"surrogate", "\xED\xA0\x80", replaced(3)},
        LossyCase{"above_u10ffff", "\xF4\x90\x80\x80", replaced(4)},
        LossyCase{"f0_followed_by_low_continuations", "\xF0\x80\x80", replaced(3)},
        LossyCase{"f5_lead", "\xF5\x80", replaced(2)},
        // The example of the Unicode Standard (U+FFFD substitution of maximal subparts).
        LossyCase{"unicode_standard_example",
                  "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
                  "a" + replaced(3) + "b" + replaced(1) + "c" + replaced(2) + "d"}),
    [](const ::testing::TestParamInfo<LossyCase>& param_info) {
      return std::string(param_info.param.label);
    });

TEST(DebugQuoted, ShowsTextAsIsAndEveryOtherByteAsAnEscape) {
  struct Case {
    std::string bytes;
    std::string quoted;
  };
  const Case cases[] = {
      {"/Users/ana", R"("/Users/ana")"},
      {"/home/jos\xC3\xA9", "\"/home/jos\xC3\xA9\""},
      {"a\"b\\c", R"("a\"b\\c")"},
      {std::string("t\tr\rn\nz\0", 8), R"("t\tr\rn\nz\0")"},
      {"\x01\x1F\x7F", R"("\u{1}\u{1f}\u{7f}")"},
      {"/home/x\xFF", R"("/home/x\xff")"},
      {"\xE2\x82"
       "A",
       R"("\xe2\x82A")"},
  };
  for (const auto& [bytes, quoted] : cases) {
    EXPECT_EQ(debug_quoted(bytes), quoted);
    EXPECT_TRUE(is_valid_utf8(debug_quoted(bytes)));
  }
}

TEST(Shortened, CutsOnACharacterBoundary) {
  EXPECT_EQ(shortened("abc", 3), "abc");
  EXPECT_EQ(shortened("abcd", 3), "abc…");
  EXPECT_EQ(shortened("a\xC3\xA9z", 2), "a…");  // never half of "é"
}

}  // namespace
}  // namespace korva::toolbox
