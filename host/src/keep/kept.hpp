// What the user keeps of Korva's pictures, and what Korva keeps of what it
// set: the favourites, what was applied (newest first), whether the picture
// of the day comes from the favourites, what Korva set on each monitor and
// how the last picture was spread (which the picture of the day follows).
// Plain data and its rules, with its text form; the file is keep_file.hpp's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "screens/monitors.hpp"
#include "toolbox/result.hpp"

namespace korva::keep {

inline constexpr std::size_t kMaxFavourites = 500;
inline constexpr std::size_t kMaxHistory = 200;

struct Favourite {
  catalogue::Composition composition;
  // The catalogue entry it was marked as, or empty: one's own creation.
  std::string id;
  std::string added;  // UTC, "2027-01-04T15:00:00Z"
};

using screens::Spread;

// Who set it.
enum class AppliedBy { window, command, daily };

struct Applied {
  catalogue::Composition composition;
  std::string id;
  std::string when;  // UTC, as Favourite::added
  Spread spread = Spread::each;
  std::string monitor;  // the monitor's name, for Spread::monitor
  AppliedBy by = AppliedBy::window;
};

// What Korva set on one monitor, so that a desktop that takes only one
// picture for the whole layout can have the other monitors painted back in
// when one monitor alone changes, and so that `korva monitors` can say it.
struct MonitorShows {
  std::string monitor;  // its name (screens::Monitor::name)
  catalogue::Composition composition;
  std::string id;  // the catalogue entry, or empty
  // each: the composition painted at the monitor's own place and size;
  // span: the part at the monitor's place of the composition painted over
  // `frame`, the layout's box then.
  Spread spread = Spread::each;
  screens::Rect frame;  // in the layout's pixels
  std::string when;     // UTC, as Favourite::added
};

struct Kept {
  std::vector<Favourite> favourites;  // in the order they were marked
  std::vector<Applied> history;       // newest first, at most kMaxHistory
  bool daily_from_favourites = false;
  std::vector<MonitorShows> monitors;  // one per monitor Korva has set
  // How the window's or a command's last picture went over several
  // monitors (each or span), which the picture of the day follows.
  Spread spread_choice = Spread::each;
};

// The favourite of `composition`, if it is one.
[[nodiscard]] const Favourite* find_favourite(const Kept& kept,
                                              const catalogue::Composition& composition);

// Marks `favourite` (a composition already marked stays as it was); fails
// with a text for the user past kMaxFavourites.
[[nodiscard]] toolbox::Status add_favourite(Kept& kept, Favourite favourite);

// Whether `composition` was a favourite (it is none any more).
bool remove_favourite(Kept& kept, const catalogue::Composition& composition);

// `applied` first in the history; the oldest past kMaxHistory go.
void record_applied(Kept& kept, Applied applied);

// `shows` replaces what was kept of its monitor.
void record_shown(Kept& kept, MonitorShows shows);

// What Korva set on `monitor`, or null.
[[nodiscard]] const MonitorShows* shown_on(const Kept& kept, std::string_view monitor);

// The favourite for the day `days` days after 1970-01-01: each in turn, in
// the order they were marked; nothing without favourites.
[[nodiscard]] const Favourite* favourite_of_the_day(const Kept& kept, std::int64_t days);

// The text form (JSON, one object; see keep_file.hpp for the file).
[[nodiscard]] std::string to_text(const Kept& kept);

// The store a text holds, or a failure when it is none: not JSON, another
// shape, a composition that no code carries. Entries of kinds this version
// does not know are kept out, not a failure.
[[nodiscard]] toolbox::Result<Kept> from_text(std::string_view text);

// "each", "span", "monitor" and back.
[[nodiscard]] std::string_view spread_name(Spread spread);
[[nodiscard]] std::optional<Spread> spread_named(std::string_view name);

// "window", "command", "daily".
[[nodiscard]] std::string_view applier_name(AppliedBy by);

}  // namespace korva::keep
