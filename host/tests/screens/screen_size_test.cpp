#include "screens/screen_size.hpp"

#include <gtest/gtest.h>

namespace korva::screens {
using toolbox::PixelSize;

namespace {

TEST(ScreenPixelSize, KeepsScreensUpTo8KAndGivesLargerOnesTheirShapeAt8KPixels) {
  struct Case {
    PixelSize screen;
    PixelSize painted;
  };
  const Case cases[] = {
      {{1, 1}, {1, 1}},
      {{1366, 768}, {1366, 768}},
      {{2560, 1080}, {2560, 1080}},
      // Exactly the largest, and the same number of pixels in another shape.
      {{7680, 4320}, {7680, 4320}},
      {{4320, 7680}, {4320, 7680}},
      {{8640, 3840}, {8640, 3840}},
      // Twice as wide and high: half of each side.
      {{15360, 8640}, {7680, 4320}},
      // An ultra-wide screen: its shape, sides rounded down (8868.3 x 3741.3).
      {{10240, 4320}, {8868, 3741}},
      // One pixel over: the sides shrink.
      {{7681, 4320}, {7680, 4319}},
      // A shape so thin that a side would round to nothing keeps one pixel.
      {{2000000000, 1}, {257595031, 1}},
  };
  for (const Case& c : cases) {
    const PixelSize painted = screen_picture_size(c.screen);
    EXPECT_EQ(painted, c.painted) << c.screen.width << "x" << c.screen.height << " gave "
                                  << painted.width << "x" << painted.height;
  }
}

}  // namespace
}  // namespace korva::screens
