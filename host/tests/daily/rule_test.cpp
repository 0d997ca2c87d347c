#include "daily/rule.hpp"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace korva::daily {
namespace {

TEST(DateText, ParsesRealDaysOnly) {
  struct Case {
    std::string_view text;
    std::optional<Date> date;
  };
  const Case cases[] = {
      {"2026-12-16", Date{2026, 12, 16}},
      {"2024-02-29", Date{2024, 2, 29}},  // leap year
      {"2000-02-29", Date{2000, 2, 29}},  // divisible by 400
      {"0001-01-01", Date{1, 1, 1}},
      {"9999-12-31", Date{9999, 12, 31}},
      {"2023-02-29", std::nullopt},  // not a leap year
      {"1900-02-29", std::nullopt},  // divisible by 100 only
      {"2026-04-31", std::nullopt},
      {"2026-13-01", std::nullopt},
      {"2026-00-10", std::nullopt},
      {"2026-01-00", std::nullopt},
      {"0000-01-01", std::nullopt},
      {"2026-1-01", std::nullopt},
      {"26-01-01", std::nullopt},
      {"2026/01/01", std::nullopt},
      {"2026-01-01 ", std::nullopt},
      {"+026-01-01", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_date(c.text), c.date) << c.text;
    if (c.date) {
      EXPECT_EQ(format_date(*c.date), c.text);
    }
  }
}

TEST(DateText, DayNumbersRoundTrip) {
  EXPECT_EQ(days_since_epoch(Date{1970, 1, 1}), 0);
  EXPECT_EQ(days_since_epoch(Date{1969, 12, 31}), -1);
  EXPECT_EQ(days_since_epoch(Date{2000, 3, 1}), 11017);
  EXPECT_EQ(days_since_epoch(Date{2026, 12, 16}), 20803);
  for (std::int64_t day = days_since_epoch(Date{1, 1, 1});
       day <= days_since_epoch(Date{9999, 12, 31}); day += 97) {
    EXPECT_EQ(days_since_epoch(date_from_days(day)), day);
  }
  // Every day of a leap year and of the years around it, in order.
  Date previous = date_from_days(days_since_epoch(Date{2023, 12, 31}));
  for (std::int64_t day = days_since_epoch(Date{2024, 1, 1});
       day < days_since_epoch(Date{2025, 1, 2}); ++day) {
    const Date date = date_from_days(day);
    EXPECT_EQ(parse_date(format_date(date)), date);
    EXPECT_TRUE(date.day == previous.day + 1 || date.day == 1) << format_date(date);
    previous = date;
  }
}

// The rule's values for a few dates, computed apart from this code from the
// rule as documented: a change of the rule changes every machine's picture of
// the day, so it must be deliberate.
TEST(CompositionOfTheDay, FixedDatesGiveTheDocumentedPicture) {
  struct Case {
    Date date;
    int pattern;
    int palette;
    std::int64_t seed;
  };
  const Case cases[] = {
      {Date{1970, 1, 1}, 0, 0, 51008},   {Date{1970, 1, 2}, 1, 5, 83865},
      {Date{1969, 12, 31}, 5, 10, 4373},  // d = -1: the cycle counts backwards too
      {Date{2026, 12, 16}, 1, 0, 85075}, {Date{2027, 1, 1}, 5, 8, 89288},
  };
  for (const Case& c : cases) {
    const catalogue::Composition composition = composition_of_the_day(c.date, false);
    EXPECT_EQ(composition.pattern, c.pattern) << format_date(c.date);
    EXPECT_EQ(composition.palette, c.palette) << format_date(c.date);
    EXPECT_EQ(composition.seed, c.seed) << format_date(c.date);
  }
}

TEST(CompositionOfTheDay, SameDateSamePictureWithTheCallersMode) {
  const Date date{2026, 12, 16};
  EXPECT_EQ(composition_of_the_day(date, false), composition_of_the_day(date, false));
  catalogue::Composition light = composition_of_the_day(date, true);
  EXPECT_TRUE(light.inverted);
  light.inverted = false;
  EXPECT_EQ(light, composition_of_the_day(date, false));
}

TEST(CompositionOfTheDay, ConsecutiveDaysDifferInPatternAndPalette) {
  // Across the epoch, a leap day, the cycle's end and years far apart.
  for (const auto& [from, to] : {std::pair{Date{1969, 1, 1}, Date{1972, 1, 1}},
                                 std::pair{Date{2023, 6, 1}, Date{2031, 1, 1}},
                                 std::pair{Date{9990, 1, 1}, Date{9999, 12, 31}}}) {
    for (std::int64_t day = days_since_epoch(from); day < days_since_epoch(to); ++day) {
      const auto today = composition_of_the_day(date_from_days(day), false);
      const auto tomorrow = composition_of_the_day(date_from_days(day + 1), false);
      ASSERT_NE(today.pattern, tomorrow.pattern) << format_date(date_from_days(day));
      ASSERT_NE(today.palette, tomorrow.palette) << format_date(date_from_days(day));
    }
  }
}

TEST(CompositionOfTheDay, EveryPairOfPatternAndPaletteWithinAnyCycle) {
  // Any 84 consecutive days hold all 84 pairs, so any year holds every pattern
  // and every palette (several times).
  const std::int64_t first = days_since_epoch(Date{2025, 12, 20});
  for (std::int64_t start = first; start < first + 400; ++start) {
    std::set<std::pair<int, int>> pairs;
    for (std::int64_t day = start; day < start + kCycleDays; ++day) {
      const auto composition = composition_of_the_day(date_from_days(day), false);
      pairs.emplace(composition.pattern, composition.palette);
    }
    ASSERT_EQ(pairs.size(), static_cast<std::size_t>(kCycleDays))
        << format_date(date_from_days(start));
  }
}

TEST(CompositionOfTheDay, SeedsStayInTheVariationRangeAndVary) {
  std::set<std::int64_t> seeds;
  for (std::int64_t day = days_since_epoch(Date{2026, 1, 1});
       day < days_since_epoch(Date{2027, 1, 1}); ++day) {
    const auto seed = composition_of_the_day(date_from_days(day), false).seed;
    EXPECT_GE(seed, 0);
    EXPECT_LT(seed, kSeedRange);
    seeds.insert(seed);
  }
  EXPECT_GT(seeds.size(), 350u);
}

}  // namespace
}  // namespace korva::daily
