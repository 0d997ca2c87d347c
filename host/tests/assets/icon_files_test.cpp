// The icon's files that the window, the About dialog and the package take: a
// grey rounded square, lighter at the top, with a white star at its centre,
// transparent outside; each file has its size, as the toolkit's image loader
// reads it.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "ownership/glib.hpp"

namespace {

using korva::ownership::Owned;
using Pixbuf = Owned<GdkPixbuf>;

// The file of each size (the 256-pixel one has the macOS bundle's name).
std::string file_of(int size) {
  if (size == 256) return "128x128@2x.png";
  const std::string side = std::to_string(size);
  return side + "x" + side + ".png";
}

Pixbuf load(int size) {
  const std::string path = std::string(KORVA_ICONS_DIR) + "/" + file_of(size);
  Owned<GError> error;
  Pixbuf pixbuf(gdk_pixbuf_new_from_file(path.c_str(), korva::ownership::out(error)));
  if (!pixbuf) ADD_FAILURE() << path << ": " << (error ? error->message : "not loaded");
  return pixbuf;
}

std::array<int, 4> pixel(GdkPixbuf* pixbuf, int x, int y) {
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  const auto at =
      static_cast<std::size_t>(y) * static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf)) +
      static_cast<std::size_t>(x) * 4;
  return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

bool is_grey(const std::array<int, 4>& p) {
  return std::abs(p[0] - p[1]) <= 8 && std::abs(p[1] - p[2]) <= 8 && p[0] < 128;
}

TEST(IconFiles, EachSizeIsItsSize) {
  for (const int size : {32, 128, 256}) {
    const Pixbuf pixbuf = load(size);
    if (!pixbuf) continue;
    EXPECT_EQ(gdk_pixbuf_get_width(pixbuf.get()), size);
    EXPECT_EQ(gdk_pixbuf_get_height(pixbuf.get()), size);
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(pixbuf.get())) << size;
  }
}

TEST(IconFiles, ShowTheDescribedPicture) {
  // The same points at 32 pixels and at 256 (the logo at scale 2), in
  // 32ths of the side.
  for (const int size : {32, 256}) {
    const Pixbuf pixbuf = load(size);
    if (!pixbuf) continue;
    const int unit = size / 32;
    const auto at = [&](int x, int y) { return pixel(pixbuf.get(), x * unit, y * unit); };
    // Transparent outside the square and in its rounded corners.
    for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {16, 0}, {2, 2}}) {
      EXPECT_EQ(at(x, y)[3], 0) << size << ": " << x << "," << y;
    }
    // White and opaque at the centre and along the star's four points.
    for (const auto& [x, y] :
         {std::pair{16, 16}, {15, 15}, {15, 11}, {11, 15}, {20, 16}, {16, 20}}) {
      EXPECT_EQ(at(x, y), (std::array{255, 255, 255, 255})) << size << ": " << x << "," << y;
    }
    // Opaque dark grey between the points, lighter at the top than at the bottom.
    const auto top = at(16, 3);
    const auto bottom = at(16, 28);
    for (const auto& p : {top, bottom, at(8, 8)}) {
      EXPECT_EQ(p[3], 255) << size;
      EXPECT_TRUE(is_grey(p)) << size << ": " << p[0] << " " << p[1] << " " << p[2];
    }
    EXPECT_GT(top[0], bottom[0] + 30) << size;
  }
}

}  // namespace
