// Setting the wallpaper of the day, as `korva daily --apply` (the schedule's
// command) and the menu's daily item do it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "apply/apply.hpp"
#include "daily/rule.hpp"
#include "desktop/style.hpp"
#include "keep/kept.hpp"
#include "toolbox/result.hpp"

namespace korva::daily {

// One name for every day, so that the temporary folder does not collect a
// file a day.
inline constexpr std::string_view kDailyFileName = "korva-daily.png";

// The desktop's style when it can say (desktop::read_desktop_style, or a
// stand-in's).
using StyleReader = std::function<std::optional<desktop::Style>()>;

// Whether the composition of the day is its light variant: where the desktop
// is in its light style; dark when the style cannot be read.
bool light_for(const StyleReader& desktop_style);

// The picture of `date`: the favourite of the day where the store says the
// picture of the day comes from the favourites and there are any (each in
// turn, keep::favourite_of_the_day, as it was marked), else the composition
// of the day in the desktop's style (light where the desktop is light); its
// catalogue entry's id where it is one.
struct PictureOfTheDay {
  catalogue::Composition composition;
  std::string id;
  bool from_favourites = false;
};
PictureOfTheDay picture_of_the_day(Date date, const keep::Kept& kept,
                                   const StyleReader& desktop_style);

// The picture of `date` painted for every monitor, spread as the last picture
// Korva set was (each monitor, or one span; Kept::spread_choice), and set
// under kDailyFileName: as a light and dark pair where the desktop keeps a
// dark-style picture. Returns what set_plan returned.
toolbox::Result<std::string> apply_picture_of_the_day(Date date,
                                                      const apply::PictureServices& services,
                                                      const StyleReader& desktop_style);

}  // namespace korva::daily
