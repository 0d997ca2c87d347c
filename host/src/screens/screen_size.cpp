#include "screens/screen_size.hpp"

#include <algorithm>
#include <cmath>

namespace korva::screens {
using toolbox::PixelSize;

namespace {

double pixels(PixelSize size) {
  return static_cast<double>(size.width) * static_cast<double>(size.height);
}

// `side` scaled by `scale` (below 1), rounded down, at least 1.
int scaled(int side, double scale) {
  return std::max(1, static_cast<int>(std::floor(static_cast<double>(side) * scale)));
}

}  // namespace

PixelSize screen_picture_size(PixelSize screen) {
  const auto most = static_cast<double>(kMostPicturePixels);
  if (pixels(screen) <= most) return screen;
  const double scale = std::sqrt(most / pixels(screen));
  return PixelSize{scaled(screen.width, scale), scaled(screen.height, scale)};
}

}  // namespace korva::screens
