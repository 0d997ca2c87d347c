#include "catalogue/screen_size.hpp"

#include <algorithm>
#include <cmath>

namespace korva::catalogue {
namespace {

double pixels(PictureSize size) {
  return static_cast<double>(size.width) * static_cast<double>(size.height);
}

// `side` scaled by `scale` (below 1), rounded down, at least 1.
int scaled(int side, double scale) {
  return std::max(1, static_cast<int>(std::floor(static_cast<double>(side) * scale)));
}

}  // namespace

PictureSize screen_picture_size(PictureSize screen) {
  const double most = pixels(kLargestPicture);
  if (pixels(screen) <= most) return screen;
  const double scale = std::sqrt(most / pixels(screen));
  return PictureSize{scaled(screen.width, scale), scaled(screen.height, scale)};
}

}  // namespace korva::catalogue
