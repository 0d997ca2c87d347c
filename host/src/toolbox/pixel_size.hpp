// The one width × height of the house: a screen's, a monitor's or a
// picture's, in device pixels.
#pragma once

namespace korva::toolbox {

struct PixelSize {
  int width = 0;
  int height = 0;

  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

}  // namespace korva::toolbox
