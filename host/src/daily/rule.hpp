// The composition of the day: pattern, palette and seed from the date alone,
// the same on every machine that day.
//
// The rule. Let d be the number of days from 1970-01-01 to the date (negative
// before it), c = d mod 84 (0–83), r = c mod 6 and q = c div 6. Then
//
//   pattern = r                     (Colinas, Onda, Dunas, Montanhas, Arcos, Deserto in turn)
//   palette = (q + 5 r) mod 14
//   seed    = FNV-1a (32 bits) of the text "YYYY-MM-DD", mod 100000
//
// For each pattern r, q runs over 0–13 and so does the palette: the 84 days of
// a cycle hold every pattern with every palette once, so every pattern and
// every palette occurs within any 84 days. From one day to the next the
// pattern always changes (r steps by one, also across the cycle's end), and
// the palette steps by 5, or by 10 where q steps too: it changes every day.
// The seed lies in the range of the create page's variations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/catalogue.hpp"

namespace korva::daily {

struct Date {
  int year = 1970;
  int month = 1;
  int day = 1;

  friend bool operator==(const Date&, const Date&) = default;
};

inline constexpr int kCycleDays = catalogue::kPatternCount * catalogue::kPaletteCount;
inline constexpr std::int64_t kSeedRange = 100000;

// "YYYY-MM-DD" with four, two and two digits naming a day of the Gregorian
// calendar (years 0001–9999); nothing otherwise.
std::optional<Date> parse_date(std::string_view text);

// The same form back.
std::string format_date(Date date);

// Days from 1970-01-01 to `date`.
std::int64_t days_since_epoch(Date date);

// The date `days` days after 1970-01-01.
Date date_from_days(std::int64_t days);

// Today in the local time zone.
Date local_today();

// The day's pattern, palette and seed; `inverted` (the mode) is the caller's.
catalogue::Composition composition_of_the_day(Date date, bool inverted);

}  // namespace korva::daily
