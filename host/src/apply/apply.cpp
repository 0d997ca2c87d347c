#include "apply/apply.hpp"

#include <utility>

namespace korva::apply {

toolbox::PixelSize picture_size(const std::optional<toolbox::PixelSize>& given,
                                const PictureServices& services) {
  if (given) return *given;
  if (services.screen_size) {
    if (const auto screen = services.screen_size();
        screen && screen->width > 0 && screen->height > 0)
      return screens::screen_picture_size(*screen);
  }
  return screens::kDefaultPicture;
}

toolbox::Result<std::string> paint_and_set(const catalogue::Composition& composition,
                                           const std::string& file_name, Variants variants,
                                           toolbox::PixelSize size,
                                           const PictureServices& services) {
  if (variants == Variants::one) {
    const Painting painting{composition, size};
    auto painted = services.paint(std::span(&painting, 1));
    if (!painted.ok()) return std::move(painted.failure());
    return services.set_picture(PictureFile{std::move(painted.value().front()), file_name},
                                nullptr);
  }
  catalogue::Composition light = composition;
  light.inverted = true;
  catalogue::Composition dark = composition;
  dark.inverted = false;
  const Painting paintings[] = {{light, size}, {dark, size}};
  auto painted = services.paint(paintings);
  if (!painted.ok()) return std::move(painted.failure());
  const PictureFile dark_file{std::move(painted.value()[1]), dark_file_name(file_name)};
  return services.set_picture(PictureFile{std::move(painted.value()[0]), file_name}, &dark_file);
}


}  // namespace korva::apply
