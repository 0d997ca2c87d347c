#include "bridge/page_colour.hpp"

#include <gtest/gtest.h>

namespace korva::bridge {
namespace {

TEST(PageColour, ComputedColoursAreParsed) {
  const struct {
    std::string_view text;
    std::optional<Rgb> colour;
  } cases[] = {
      {"rgb(0, 0, 0)", Rgb{0, 0, 0}},
      {"rgb(255, 255, 255)", Rgb{255, 255, 255}},
      {"rgb(10, 10, 10)", Rgb{10, 10, 10}},
      {"rgb(240,240,240)", Rgb{240, 240, 240}},
      {"rgba(26, 26, 26, 0.5)", Rgb{26, 26, 26}},
      {"rgb(12.6, 0, 1)", Rgb{13, 0, 1}},
      {"rgb(256, 0, 0)", std::nullopt},
      {"rgb(-1, 0, 0)", std::nullopt},
      // Not numbers a computed style gives, but anything may post a report:
      // found by the fuzzer (a NaN cast to a byte is undefined behaviour).
      {"rgb(nan, 0, 0)", std::nullopt},
      {"rgb(0, inf, 0)", std::nullopt},
      {"rgb(0, 0, -nan)", std::nullopt},
      {"rgb(0, 0)", std::nullopt},
      {"rgb(0, 0, 0", std::nullopt},
      {"rgb(0, 0, 0, 1", std::nullopt},
      {"rgb(0 0 0)", std::nullopt},
      {"rgb(0, 0, 0 x)", std::nullopt},
      {"#000000", std::nullopt},
      {"transparent", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_css_rgb(c.text), c.colour) << c.text;
}

TEST(PageColour, ReportsCarryTheTokenAndTheColour) {
  const auto report = decode_colour_report("abc\nrgb(1, 2, 3)");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->token, "abc");
  EXPECT_EQ(report->colour, (Rgb{1, 2, 3}));
  EXPECT_FALSE(report->themed);
  const auto themed = decode_colour_report("abc\nrgb(255, 255, 255)\ntheme");
  ASSERT_TRUE(themed);
  EXPECT_EQ(themed->colour, (Rgb{255, 255, 255}));
  EXPECT_TRUE(themed->themed);
  EXPECT_FALSE(decode_colour_report("rgb(1, 2, 3)"));
  EXPECT_FALSE(decode_colour_report("abc\nred"));
  EXPECT_FALSE(decode_colour_report("abc\nrgb(1, 2, 3)\nthemes"));
  EXPECT_FALSE(decode_colour_report("abc\nrgb(1, 2, 3)\n"));
}

TEST(PageColour, TextColourContrastsWithThePagesBackground) {
  // The pages' own backgrounds: dark and light themes of home and create.
  EXPECT_FALSE(prefers_dark_text(Rgb{0, 0, 0}));
  EXPECT_FALSE(prefers_dark_text(Rgb{10, 10, 10}));
  EXPECT_FALSE(prefers_dark_text(Rgb{26, 26, 26}));
  EXPECT_TRUE(prefers_dark_text(Rgb{255, 255, 255}));
  EXPECT_TRUE(prefers_dark_text(Rgb{240, 240, 240}));
  EXPECT_EQ(to_hex(Rgb{0, 0x0a, 0xff}), "#000aff");
}

}  // namespace
}  // namespace korva::bridge
