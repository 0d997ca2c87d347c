// Painting a composition and setting it as the desktop picture, alone or as
// a light and dark pair: the command line's apply and the wallpaper of the
// day. What needs a display or the desktop (painting, setting the picture,
// the screen's size) comes in as services, so that this runs in unit tests
// without any.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apply/plan.hpp"
#include "catalogue/catalogue.hpp"
#include "screens/screen_size.hpp"
#include "toolbox/result.hpp"

namespace korva::apply {

using Png = std::vector<std::uint8_t>;

// One picture for the engine to paint: a composition at a size.
struct Painting {
  catalogue::Composition composition;
  toolbox::PixelSize size;
};

// A painted picture under the file name the application's apply gives it.
struct PictureFile {
  Png png;
  std::string file_name;
};

struct PictureServices {
  // Paints each with the pages' engine; the PNG bytes in the same order, or
  // one failure text (no display, the web view failed).
  std::function<toolbox::Result<std::vector<Png>>(std::span<const Painting>)> paint;
  // Writes the files and sets the picture exactly as the application's apply
  // does; `dark`, when given, is the dark-style picture of a pair. Returns the
  // paths written, one per line.
  std::function<toolbox::Result<std::string>(const PictureFile& light, const PictureFile* dark)>
      set_picture;
  // The native size of the largest monitor; nothing when unknown.
  std::function<std::optional<toolbox::PixelSize>()> screen_size;
  // Whether the running desktop keeps a separate picture for its dark style.
  std::function<bool()> desktop_keeps_dark_picture;
};

// The size to paint at: `given`, else what the screen's size gets
// (screens::screen_picture_size), else screens::kDefaultPicture.
toolbox::PixelSize picture_size(const std::optional<toolbox::PixelSize>& given,
                                const PictureServices& services);

// Paints `composition` at `size` and sets it under `file_name`. As a pair,
// the light variant takes `file_name` and the dark one dark_file_name() of
// it. Returns what set_picture returned; a painting failure sets nothing.
toolbox::Result<std::string> paint_and_set(const catalogue::Composition& composition,
                                           const std::string& file_name, Variants variants,
                                           toolbox::PixelSize size,
                                           const PictureServices& services);


}  // namespace korva::apply
