// PNG files read back by libpng (the tests link PNG::PNG): the size, the
// format libpng finds in the file, and the pixels as 8-bit RGBA.
#pragma once

#include <png.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korva::test {

struct DecodedPng {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t format = 0;
  std::vector<std::uint8_t> rgba;
  std::string error;  // libpng's message when the file cannot be read
};

inline DecodedPng decode_png(std::span<const std::uint8_t> file) {
  DecodedPng decoded;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) {
    decoded.error = image.message;
    return decoded;
  }
  decoded.width = image.width;
  decoded.height = image.height;
  decoded.format = image.format;
  image.format = PNG_FORMAT_RGBA;
  decoded.rgba.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr) == 0)
    decoded.error = image.message;
  png_image_free(&image);
  return decoded;
}

}  // namespace korva::test
