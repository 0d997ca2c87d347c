// A monitor's size in device pixels from what the display server says of its
// outputs: the current mode, turned as the output is turned. The toolkit's
// logical size times its whole-number scale is only the last resort: on a
// fractionally scaled output it is too large (a 3840 x 2160 mode at scale 1.5
// is 2560 x 1440 logical pixels at scale 2, 5120 x 2880). No toolkit types.
#pragma once

#include <optional>
#include <span>

#include "shell/shell.hpp"

namespace korva::shell {

// How an output's picture is turned on its screen (the transform of a Wayland
// output, the rotation of a RandR CRTC); a mirrored output counts as turned
// the same way. A quarter turn either way swaps the mode's sides.
enum class OutputTurn { none, quarter, half, three_quarters };

// One output as the display server and the toolkit describe it.
struct OutputFacts {
  // The current mode in the output's own pixels, before the turn; nothing when
  // the server did not say.
  std::optional<toolbox::PixelSize> mode;
  OutputTurn turn = OutputTurn::none;
  // The toolkit's logical size and its whole-number scale factor.
  std::optional<toolbox::PixelSize> logical;
  int scale = 1;
};

// The size the output shows in device pixels: its mode turned, else its
// logical size times its scale; nothing when neither gives positive sides.
std::optional<toolbox::PixelSize> device_size(const OutputFacts& output);

// The device-pixel size of the largest output by number of pixels (the first
// of equals); nothing when no output has a size.
std::optional<toolbox::PixelSize> largest_device_size(std::span<const OutputFacts> outputs);

}  // namespace korva::shell
