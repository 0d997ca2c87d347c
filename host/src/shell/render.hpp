// Painting pictures with the pages' own engine in a web view that is never
// shown: the command line's render and apply, and the daily wallpaper. No
// toolkit types appear here; src/shell/gtk/hidden_render.cpp is the one
// implementation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korva::shell {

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
  // The PNG bytes of each job, in order, as the canvas encoder made them.
  std::vector<std::vector<std::uint8_t>> pngs;
  // Empty on success; otherwise one line (pt-BR) saying what failed.
  std::string error;

  [[nodiscard]] bool ok() const { return error.empty(); }
};

}  // namespace korva::shell
