#include "apply/apply.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace korva::apply {
namespace {

using toolbox::PixelSize;

TEST(PictureSize, TheGivenSizeElseTheScreensElseFourK) {
  struct Case {
    std::optional<PixelSize> given;
    std::optional<PixelSize> screen;
    PixelSize painted;
  };
  const Case cases[] = {
      {PixelSize{800, 600}, PixelSize{2560, 1080}, {800, 600}},
      {std::nullopt, PixelSize{2560, 1080}, {2560, 1080}},
      {std::nullopt, PixelSize{15360, 8640}, {7680, 4320}},
      {std::nullopt, std::nullopt, {3840, 2160}},
      // A monitor that reports no pixels counts as unknown.
      {std::nullopt, PixelSize{0, 0}, {3840, 2160}},
      {std::nullopt, PixelSize{1920, -1}, {3840, 2160}},
  };
  for (const Case& c : cases) {
    PictureServices services;
    services.screen_size = [&c] { return c.screen; };
    EXPECT_EQ(picture_size(c.given, services), c.painted);
  }
  EXPECT_EQ(picture_size(std::nullopt, PictureServices{}), (PixelSize{3840, 2160}));
}

TEST(DarkFileName, PutsDBeforeTheExtension) {
  EXPECT_EQ(dark_file_name("korva-wave-toxic.png"), "korva-wave-toxic-d.png");
  EXPECT_EQ(dark_file_name("korva-custom-7.png"), "korva-custom-7-d.png");
  EXPECT_EQ(dark_file_name("korva"), "korva-d");
}

}  // namespace
}  // namespace korva::apply
