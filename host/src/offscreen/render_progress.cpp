#include "offscreen/render_progress.hpp"

#include <utility>

#include "language/translate.hpp"

namespace korva::offscreen {

RenderProgress::RenderProgress(std::span<const RenderJob> jobs) : jobs_(jobs.begin(), jobs.end()) {}

RenderProgress::Step RenderProgress::next() {
  if (finished_) return {};
  const std::size_t painted = outcome_.pngs.size();
  if (painted == jobs_.size()) return {Step::Kind::finish, 0};
  if (asked_ > painted) return {};  // a painting's pictures are on their way
  std::size_t count = 1;
  while (painted + count < jobs_.size() && same_canvas(jobs_[painted], jobs_[painted + count]))
    ++count;
  asked_ += count;
  last_call_ = count;
  return {Step::Kind::paint, painted, count};
}

bool RenderProgress::expects(std::size_t job, std::string_view method) const {
  return method == "POST" && job == outcome_.pngs.size() && job < jobs_.size();
}

void RenderProgress::take(std::vector<std::uint8_t> png) {
  outcome_.pngs.push_back(std::move(png));
}

std::optional<std::string> RenderProgress::painting_ended() {
  answered_ += last_call_;
  if (outcome_.pngs.size() < answered_)
    return std::string(language::tr("o motor não devolveu uma imagem"));
  return std::nullopt;
}

std::optional<RenderOutcome> RenderProgress::finish(std::string error) {
  if (finished_) return std::nullopt;
  finished_ = true;
  outcome_.error = std::move(error);
  if (!outcome_.ok()) outcome_.pngs.clear();
  return std::move(outcome_);
}

}  // namespace korva::offscreen
