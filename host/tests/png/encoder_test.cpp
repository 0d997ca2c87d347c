// The encoder's files read back by an independent decoder (libpng): the very
// pixels that went in, for odd and tiny sizes, strips of every height, and a
// picture of the largest size the pages paint; and the ways a picture can
// arrive wrong, each one failure.
#include "png/encoder.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/png_decode.hpp"

namespace korva::png {
namespace {

using test::decode_png;

// libpng's own file of the same pixels (its defaults: zlib level 6, every filter).
std::vector<std::uint8_t> libpng_file(std::uint32_t width, std::uint32_t height,
                                      const std::vector<std::uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  EXPECT_NE(png_image_write_get_memory_size(image, size, 0, rgba.data(), 0, nullptr), 0);
  std::vector<std::uint8_t> file(size);
  EXPECT_NE(png_image_write_to_memory(&image, file.data(), &size, 0, rgba.data(), 0, nullptr), 0);
  file.resize(size);
  return file;
}

enum class Content { noise, landscape, flat };

// Opaque pictures, as the engine paints them, and one with every alpha value.
std::vector<std::uint8_t> picture(std::uint32_t width, std::uint32_t height, Content content,
                                  bool opaque = true) {
  std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4);
  std::uint32_t state = 12345;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = rgba.data() + (std::size_t{y} * width + x) * 4;
      state = state * 1103515245u + 12345u;
      const auto noise = static_cast<std::uint8_t>(state >> 24);
      switch (content) {
        case Content::noise:
          p[0] = noise;
          p[1] = static_cast<std::uint8_t>(noise * 7u);
          p[2] = static_cast<std::uint8_t>(x ^ y);
          break;
        case Content::landscape: {
          // Bands whose edges wave, a gradient, and a little grain.
          const std::uint32_t ridge = (y * 5 + (x * x / 97) % 41) / 37;
          p[0] = static_cast<std::uint8_t>(ridge * 29 + (noise & 3));
          p[1] = static_cast<std::uint8_t>(y * 255 / height);
          p[2] = static_cast<std::uint8_t>(x * 255 / width + ridge);
          break;
        }
        case Content::flat:
          p[0] = 12;
          p[1] = 200;
          p[2] = 99;
          break;
      }
      p[3] = opaque ? 255 : static_cast<std::uint8_t>(x + 3 * y);
    }
  }
  return rgba;
}

struct Case {
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t strip_rows;
  Content content;
  bool opaque = true;
  Layout layout = Layout::rgb;
};

class RoundTrip : public testing::TestWithParam<Case> {};

TEST_P(RoundTrip, DecodesToThePixelsThatWentIn) {
  const Case c = GetParam();
  const std::vector<std::uint8_t> rgba = picture(c.width, c.height, c.content, c.opaque);
  Workers workers(3);
  auto file =
      encode_rgba(workers, c.width, c.height, rgba, c.strip_rows, kChosenCompression, c.layout);
  ASSERT_TRUE(file.ok()) << file.error();
  const auto decoded = decode_png(file.value());
  ASSERT_EQ(decoded.error, "");
  EXPECT_EQ(decoded.width, c.width);
  EXPECT_EQ(decoded.height, c.height);
  EXPECT_EQ(decoded.format,
            std::uint32_t{c.layout == Layout::rgb ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA});
  EXPECT_TRUE(decoded.rgba == rgba) << "the pixels differ";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, RoundTrip,
    testing::Values(Case{1, 1, 1, Content::noise},
                    Case{1, 1, 64, Content::flat, true, Layout::rgba},
                    Case{3, 2, 1, Content::noise, false, Layout::rgba},
                    Case{7, 5, 2, Content::noise}, Case{33, 17, 4, Content::landscape},
                    Case{33, 17, 17, Content::noise, false, Layout::rgba},
                    Case{257, 3, 1, Content::noise, true, Layout::rgba},
                    Case{1, 301, 7, Content::landscape}, Case{1291, 2797, 203, Content::landscape},
                    Case{3841, 2161, 68, Content::noise, true, Layout::rgba},
                    Case{3841, 2161, 68, Content::noise}, Case{7680, 4320, 34, Content::landscape}),
    [](const testing::TestParamInfo<Case>& param) {
      const Case& c = param.param;
      return std::to_string(c.width) + "x" + std::to_string(c.height) + "_strips_of_" +
             std::to_string(c.strip_rows) + (c.opaque ? "" : "_alpha") +
             (c.layout == Layout::rgb ? "_rgb" : "_rgba");
    });

// The file depends on the strips and the settings alone, not on the workers.
TEST(StripEncoder, TheFileIsTheSameOnOneWorkerAndOnMany) {
  const std::vector<std::uint8_t> rgba = picture(640, 400, Content::landscape);
  Workers one(1);
  Workers many(8);
  auto a = encode_rgba(one, 640, 400, rgba, 16);
  auto b = encode_rgba(many, 640, 400, rgba, 16);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_TRUE(a.value() == b.value());
}

TEST(StripEncoder, FilesAreNoLargerThanLibpngsOwnByMoreThanFivePercent) {
  Workers workers(4);
  for (const Content content : {Content::landscape, Content::noise}) {
    const std::vector<std::uint8_t> rgba = picture(1920, 1080, content);
    auto ours = encode_rgba(workers, 1920, 1080, rgba, 34, kChosenCompression, Layout::rgba);
    ASSERT_TRUE(ours.ok());
    const auto theirs = libpng_file(1920, 1080, rgba);
    EXPECT_LE(static_cast<double>(ours.value().size()), 1.05 * static_cast<double>(theirs.size()))
        << "ours " << ours.value().size() << ", libpng's " << theirs.size();
  }
}

TEST(StripEncoder, StripsThatDoNotFollowOnFailThePictureOnce) {
  Workers workers(2);
  const std::uint32_t width = 5;
  const std::uint32_t height = 6;
  const std::size_t row = width * kRgbaBytes;
  struct Wrong {
    const char* what;
    std::uint32_t first_row;
    std::size_t bytes;
    const char* failure;
  };
  for (const Wrong& wrong : {
           Wrong{"a strip after a missing one", 4, 2 * row,
                 "fora de ordem: esperava a linha 2, veio a 4"},
           Wrong{"the first strip again", 0, 2 * row,
                 "fora de ordem: esperava a linha 2, veio a 0"},
           Wrong{"half a row", 2, row + row / 2, "não tem linhas inteiras"},
           Wrong{"an empty strip", 2, 0, "não tem linhas inteiras"},
           Wrong{"rows past the bottom", 2, 5 * row, "não tem linhas inteiras"},
       }) {
    SCOPED_TRACE(wrong.what);
    StripEncoder encoder(workers, width, height);
    ASSERT_TRUE(encoder.add(0, std::vector<std::uint8_t>(2 * row, 7)).ok());
    const auto added = encoder.add(wrong.first_row, std::vector<std::uint8_t>(wrong.bytes, 7));
    ASSERT_FALSE(added.ok());
    EXPECT_NE(added.error().find(wrong.failure), std::string::npos) << added.error();
    // Nothing more is taken, and the picture stays failed with the same text.
    EXPECT_FALSE(encoder.add(2, std::vector<std::uint8_t>(4 * row, 7)).ok());
    const auto file = encoder.finish();
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error(), added.error());
  }
}

TEST(StripEncoder, APixelThatIsNotOpaqueFailsAnRgbPicture) {
  Workers workers(2);
  std::vector<std::uint8_t> rgba = picture(8, 6, Content::noise);
  rgba[(4 * 8 + 5) * 4 + 3] = 254;  // row 4
  auto file = encode_rgba(workers, 8, 6, rgba, 3, kChosenCompression, Layout::rgb);
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error(), "a imagem devia ser opaca, mas a linha 4 tem pixels transparentes");
  EXPECT_TRUE(encode_rgba(workers, 8, 6, rgba, 3, kChosenCompression, Layout::rgba).ok());
}

TEST(StripEncoder, APictureCutShortIsNoFile) {
  Workers workers(2);
  StripEncoder encoder(workers, 4, 10);
  ASSERT_TRUE(encoder.add(0, std::vector<std::uint8_t>(4 * 4 * 3, 1)).ok());
  const auto file = encoder.finish();
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error(), "a imagem chegou incompleta: 3 de 10 linhas");
}

TEST(StripEncoder, AnEncoderDroppedMidwayLeavesItsStripsToEndAlone) {
  Workers workers(2);
  const std::vector<std::uint8_t> rgba = picture(1000, 400, Content::noise);
  {
    StripEncoder encoder(workers, 1000, 400, kChosenCompression, [] {});
    for (std::uint32_t row = 0; row < 300; row += 100)
      ASSERT_TRUE(
          encoder.add(row, {rgba.begin() + row * 4000, rgba.begin() + (row + 100) * 4000}).ok());
  }
  // The workers still run what was posted before they are joined.
}

}  // namespace
}  // namespace korva::png
