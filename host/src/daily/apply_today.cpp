#include "daily/apply_today.hpp"

namespace korva::daily {

bool light_for(const StyleReader& desktop_style) {
  return desktop_style && desktop_style() == desktop::Style::light;
}

toolbox::Result<std::string> apply_picture_of_the_day(Date date,
                                                      const apply::PictureServices& services,
                                                      const StyleReader& desktop_style) {
  const bool pair = services.desktop_keeps_dark_picture();
  const bool inverted = !pair && light_for(desktop_style);
  return apply::paint_and_set(composition_of_the_day(date, inverted), std::string(kDailyFileName),
                              pair ? apply::Variants::light_and_dark : apply::Variants::one,
                              apply::picture_size(std::nullopt, services), services);
}

}  // namespace korva::daily
