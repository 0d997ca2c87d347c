// Painting pictures with the pages' own engine in a web view that is never
// shown: the command line's render and apply, and the daily wallpaper. The
// display-free vocabulary of the off-screen renderer; offscreen/gtk is its one
// implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva::offscreen {

// The four inputs of drawPattern and the canvas size.
struct RenderJob {
  int pattern = 0;
  int palette = 0;
  std::int64_t seed = 0;
  bool inverted = false;
  int width = 0;
  int height = 0;
};

struct RenderOutcome {
  // The PNG bytes of each job, in order, as the host's encoder made them
  // from the pixels the page handed over (pixels/uploads.hpp).
  std::vector<std::vector<std::uint8_t>> pngs;
  // Empty on success; otherwise one line (pt-BR) saying what failed.
  std::string error;

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Once its pixels are handed over (pixels/uploads.hpp), the hidden page names
// each painted picture to the native side: the picture's name is the body of a
// POST to this path of the pages' origin followed by the job's index
// ("korva://localhost/.painted/0"). Only the hidden view's web context takes
// such requests; the window's answers them as missing assets.
inline constexpr std::string_view kPaintedPath = "/.painted/";

// The job index whose picture a request for `uri` hands over, or nothing when
// `uri` is not the address of a painted picture.
std::optional<std::size_t> painted_job(std::string_view uri);

}  // namespace korva::offscreen
