#include "daily/apply_today.hpp"

namespace korva::daily {

bool light_for(const StyleReader& desktop_style) {
  return desktop_style && desktop_style() == desktop::Style::light;
}

PictureOfTheDay picture_of_the_day(Date date, const keep::Kept& kept,
                                   const StyleReader& desktop_style) {
  if (kept.daily_from_favourites) {
    if (const keep::Favourite* favourite = keep::favourite_of_the_day(kept, days_since_epoch(date)))
      return PictureOfTheDay{favourite->composition, favourite->id, true};
  }
  const catalogue::Composition composition = composition_of_the_day(date, light_for(desktop_style));
  std::string id;
  for (const catalogue::Wallpaper& entry : catalogue::wallpapers())
    if (entry.composition == composition) id = entry.id;
  return PictureOfTheDay{composition, id, false};
}

toolbox::Result<std::string> apply_picture_of_the_day(Date date,
                                                      const apply::PictureServices& services,
                                                      const StyleReader& desktop_style) {
  const keep::Kept kept = services.kept ? services.kept() : keep::Kept{};
  const bool pair = services.desktop_keeps_dark_picture && services.desktop_keeps_dark_picture();
  const PictureOfTheDay today = picture_of_the_day(date, kept, desktop_style);
  apply::PlanRequest request;
  request.composition = today.composition;
  request.id = today.id;
  request.file_name = std::string(kDailyFileName);
  request.spread = kept.spread_choice;
  request.variants = pair ? apply::Variants::light_and_dark : apply::Variants::one;
  return apply::paint_and_set(request, keep::AppliedBy::daily, services);
}

}  // namespace korva::daily
