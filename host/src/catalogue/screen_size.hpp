// The size a picture is painted at for a screen, the same rule as the pages'
// (dist/js/engine.js): a screen of up to 7680 x 4320 pixels gets its own size;
// a larger one gets its shape at that many pixels.
#pragma once

namespace korva::catalogue {

// A picture's or a screen's size in device pixels.
struct PictureSize {
  int width = 0;
  int height = 0;

  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The largest picture painted, and so the largest size the command line
// takes: 8K UHD.
inline constexpr PictureSize kLargestPicture{7680, 4320};

// What is painted when neither a size nor the screen's is known: 4K UHD.
inline constexpr PictureSize kDefaultPicture{3840, 2160};

// `screen` itself when it has at most kLargestPicture's number of pixels;
// else its shape scaled to that many pixels, each side rounded down and at
// least 1. `screen`'s sides must be positive.
PictureSize screen_picture_size(PictureSize screen);

}  // namespace korva::catalogue
