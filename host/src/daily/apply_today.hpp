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

// The composition of `date` painted at the screen's size (apply::picture_size)
// and set under kDailyFileName: as a light and dark pair where the desktop
// keeps a dark-style picture, else the variant of the desktop's style. Returns
// what set_picture returned.
toolbox::Result<std::string> apply_picture_of_the_day(Date date,
                                                      const apply::PictureServices& services,
                                                      const StyleReader& desktop_style);

}  // namespace korva::daily
