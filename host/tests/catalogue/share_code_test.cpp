// The share code: every composition there to the code and back, the forms
// people type it in, and what is refused.
#include "catalogue/share_code.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korva::catalogue {
namespace {

TEST(ShareCode, CarriesEveryCompositionThereAndBack) {
  for (const std::int64_t seed : {std::int64_t{0}, std::int64_t{1}, std::int64_t{48213},
                                  std::int64_t{99999}, kMaxCodeSeed - 1, kMaxCodeSeed}) {
    for (int pattern = 0; pattern < kPatternCount; ++pattern) {
      for (int palette = 0; palette < kPaletteCount; ++palette) {
        for (const bool inverted : {false, true}) {
          const Composition composition{pattern, palette, seed, inverted};
          const std::string code = share_code(composition);
          ASSERT_EQ(code.size(), 11u) << code;
          EXPECT_EQ(code[3], '-');
          EXPECT_EQ(code[7], '-');
          EXPECT_EQ(composition_of_code(code), composition) << code;
        }
      }
    }
  }
}

TEST(ShareCode, IsReadAsPeopleTypeIt) {
  // Montanhas, Deep Forest, seed 48213, light.
  const Composition peaks{3, 6, 48213, true};
  const std::string code = share_code(peaks);
  std::string lower = code;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string spaced;
  for (const char c : code) {
    if (c != '-') spaced += std::string(1, c) + " ";
  }
  std::string joined;
  for (const char c : code) {
    if (c != '-') joined.push_back(c);
  }
  for (const std::string& typed : {lower, spaced, joined, " " + code + " "})
    EXPECT_EQ(composition_of_code(typed), peaks) << typed;
  // O for 0, I and L for 1.
  const Composition zeros{0, 0, 0, false};
  EXPECT_EQ(share_code(zeros), "000-000-000");
  EXPECT_EQ(composition_of_code("OOO-OOO-OOO"), zeros);
  const std::string one = share_code(Composition{1, 0, 0, false});  // the number 2
  EXPECT_EQ(one, "000-000-02W");
}

TEST(ShareCode, RefusesWhatIsNoCode) {
  const std::string good = share_code(Composition{3, 6, 48213, true});
  // A neighbour swap (other than 0 and Z) and any one wrong digit.
  std::string swapped = good;
  std::swap(swapped[0], swapped[1]);
  std::string wrong = good;
  wrong[5] = wrong[5] == 'A' ? 'B' : 'A';
  const std::string cases[] = {
      "",
      "000-000-00",    // too short
      "000-000-0000",  // too long
      "000-000-00U",   // U is not in the alphabet
      "000-000-0*0",   // nor is any sign
      "ZZZ-ZZZ-ZZ?",
      wrong,
      good.substr(0, 10) + (good[10] == 'A' ? 'B' : 'A'),  // a wrong check digit
      "hills-stone",
  };
  for (const std::string& text : cases) EXPECT_FALSE(composition_of_code(text).has_value()) << text;
  // Past the largest composition, whatever the check digit.
  for (const char check : std::string_view("0123456789ABCDEFGHJKMNPQRSTVWXYZ"))
    EXPECT_FALSE(composition_of_code("ZZZ-ZZZ-ZZ" + std::string(1, check)).has_value()) << check;
  if (good[0] != good[1]) {
    EXPECT_FALSE(composition_of_code(swapped).has_value()) << swapped;
  }
  // Every single wrong digit anywhere is caught.
  for (std::size_t at = 0; at < good.size(); ++at) {
    if (good[at] == '-') continue;
    for (const char digit : std::string_view("0123456789ABCDEFGHJKMNPQRSTVWXYZ")) {
      if (digit == good[at]) continue;
      std::string typo = good;
      typo[at] = digit;
      EXPECT_FALSE(composition_of_code(typo).has_value()) << typo;
    }
  }
}

}  // namespace
}  // namespace korva::catalogue
