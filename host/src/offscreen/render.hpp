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

#include "screens/monitors.hpp"

namespace korva::offscreen {

// One painting on a canvas of several (apply/plan.hpp): drawPattern's four
// inputs, painted over `frame` and kept inside `clip`.
struct RenderPiece {
  int pattern = 0;
  int palette = 0;
  std::int64_t seed = 0;
  bool inverted = false;
  screens::Rect frame;
  screens::Rect clip;

  friend bool operator==(const RenderPiece&, const RenderPiece&) = default;
};

// One picture: the four inputs of drawPattern and the canvas size; or, with
// `pieces`, a canvas of those paintings (the four inputs unused), of which
// `area` (all of it when empty) is the picture. Jobs in a row that paint the
// same canvas paint it once.
struct RenderJob {
  int pattern = 0;
  int palette = 0;
  std::int64_t seed = 0;
  bool inverted = false;
  int width = 0;
  int height = 0;
  std::vector<RenderPiece> pieces = {};
  screens::Rect area = {};
};

// Whether two jobs paint the same canvas (and differ at most in their area).
[[nodiscard]] bool same_canvas(const RenderJob& a, const RenderJob& b);

struct RenderOutcome {
  // The PNG file of each job, in order, as the host's encoder made it from
  // the pixels the page handed over (pixels/uploads.hpp).
  std::vector<std::vector<std::uint8_t>> pngs;
  // Empty on success; otherwise one line (pt-BR) saying what failed.
  std::string error;

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Once a painted picture's pixels are handed over, the hidden page posts the
// picture's name as the body of a POST to this path of the pages' origin
// followed by the job's index ("korva://localhost/.painted/0"). Only the
// hidden view's web context takes such requests; the window's answers them as
// missing assets.
inline constexpr std::string_view kPaintedPath = "/.painted/";

// The job index whose picture a request for `uri` hands over, or nothing when
// `uri` is not the address of a painted picture.
std::optional<std::size_t> painted_job(std::string_view uri);

}  // namespace korva::offscreen
