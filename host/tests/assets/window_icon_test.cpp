// The window icon: a grey rounded square, lighter at the top, with a white
// star at its centre, transparent outside.
#include "assets/window_icon.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace korva::assets {
namespace {

std::array<int, 4> pixel(int x, int y) {
  const auto p = window_icon_rgba().subspan(static_cast<std::size_t>((y * kWindowIconSize + x) * 4), 4);
  return {p[0], p[1], p[2], p[3]};
}

bool is_grey(const std::array<int, 4>& p) {
  return std::abs(p[0] - p[1]) <= 8 && std::abs(p[1] - p[2]) <= 8 && p[0] < 128;
}

TEST(WindowIcon, ShowsTheDescribedPicture) {
  // Transparent outside the square and in its rounded corners.
  for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {16, 0}, {2, 2}}) {
    EXPECT_EQ(pixel(x, y)[3], 0) << x << "," << y;
  }
  // White and opaque at the centre and along the star's four points.
  for (const auto& [x, y] : {std::pair{16, 16}, {15, 15}, {15, 11}, {11, 15}, {20, 16}, {16, 20}}) {
    EXPECT_EQ(pixel(x, y), (std::array{255, 255, 255, 255})) << x << "," << y;
  }
  // Opaque dark grey between the points, lighter at the top than at the bottom.
  const auto top = pixel(16, 3);
  const auto bottom = pixel(16, 28);
  const auto diagonal = pixel(8, 8);
  for (const auto& p : {top, bottom, diagonal}) {
    EXPECT_EQ(p[3], 255);
    EXPECT_TRUE(is_grey(p)) << p[0] << " " << p[1] << " " << p[2];
  }
  EXPECT_GT(top[0], bottom[0] + 30);
}

}  // namespace
}  // namespace korva::assets
