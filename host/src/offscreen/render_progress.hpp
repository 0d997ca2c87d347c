// Where the painting of a list of jobs stands: which job the hidden page is
// to paint next, which picture it may hand over, and the outcome, decided
// once. No toolkit: the hidden view (gtk/hidden_view.hpp) drives it from the
// web view's signals and requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "offscreen/render.hpp"

namespace korva::offscreen {

class RenderProgress {
 public:
  explicit RenderProgress(std::span<const RenderJob> jobs);

  // What the view does now that the page is ready for more.
  struct Step {
    enum class Kind {
      paint,   // ask the page to paint `job` and the `count` - 1 after it, which paint
               // the same canvas (each of their areas a picture of its own)
      wait,    // a picture is on its way (or the painting has ended)
      finish,  // every picture has come: finish with success
    };
    Kind kind = Kind::wait;
    std::size_t job = 0;
    std::size_t count = 1;
  };
  // The next step; a job it names counts as asked from here on.
  Step next();

  [[nodiscard]] const RenderJob& job(std::size_t index) const { return jobs_[index]; }
  [[nodiscard]] std::span<const RenderJob> jobs() const { return jobs_; }

  // Whether a request for job `job`'s picture made with `method` brings the
  // picture being painted: a POST for the first job whose picture has not
  // come yet.
  [[nodiscard]] bool expects(std::size_t job, std::string_view method) const;

  // The picture of the job being painted (after expects() said so).
  void take(std::vector<std::uint8_t> png);

  // The page's painting call has ended without an error. A painting that
  // handed over fewer pictures than it was asked is a failure: its text.
  [[nodiscard]] std::optional<std::string> painting_ended();

  // Ends the painting with `error` (empty: success) unless it has ended:
  // the outcome to hand over, once (its pictures only on success).
  [[nodiscard]] std::optional<RenderOutcome> finish(std::string error);

  [[nodiscard]] bool finished() const { return finished_; }

 private:
  std::vector<RenderJob> jobs_;
  RenderOutcome outcome_;
  std::size_t asked_ = 0;      // pictures asked of the page
  std::size_t answered_ = 0;   // pictures of the paintings the page has ended
  std::size_t last_call_ = 0;  // pictures the last painting asked for
  bool finished_ = false;
};

}  // namespace korva::offscreen
