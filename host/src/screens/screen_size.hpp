// The size a picture is painted at for a screen, the same rule as the pages'
// (dist/js/engine.js): a screen of up to 7680 x 4320 pixels gets its own size;
// a larger one gets its shape at that many pixels.
#pragma once

#include <cstdint>

#include "toolbox/pixel_size.hpp"

namespace korva::screens {

// The largest picture painted, and so the largest size the command line
// takes and the pages hand over: 8K UHD.
inline constexpr toolbox::PixelSize kLargestPicture{7680, 4320};

// The number of pixels of kLargestPicture: the most any picture has.
inline constexpr std::uint64_t kMostPicturePixels =
    static_cast<std::uint64_t>(kLargestPicture.width) *
    static_cast<std::uint64_t>(kLargestPicture.height);

// What is painted when neither a size nor the screen's is known: 4K UHD.
inline constexpr toolbox::PixelSize kDefaultPicture{3840, 2160};

// `screen` itself when it has at most kMostPicturePixels; else its shape
// scaled to that many pixels, each side rounded down and at least 1.
// `screen`'s sides must be positive.
toolbox::PixelSize screen_picture_size(toolbox::PixelSize screen);

}  // namespace korva::screens
