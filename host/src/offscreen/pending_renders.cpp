#include "offscreen/pending_renders.hpp"

#include <utility>

namespace korva::offscreen {

void PendingRenders::open(const assets::AssetTable& assets) {
  const std::lock_guard lock(mutex_);
  assets_ = &assets;
}

void PendingRenders::close(const std::string& reason) {
  std::map<Id, Waiting> left;
  {
    const std::lock_guard lock(mutex_);
    assets_ = nullptr;
    left.swap(waiting_);
  }
  for (auto& [id, waiting] : left) waiting.outcome.set_value(RenderOutcome{{}, reason});
}

std::optional<PendingRenders::Ticket> PendingRenders::add(std::span<const RenderJob> jobs) {
  const std::lock_guard lock(mutex_);
  if (assets_ == nullptr) return std::nullopt;
  const Id id = next_id_++;
  Waiting& waiting = waiting_[id];
  waiting.jobs.assign(jobs.begin(), jobs.end());
  return Ticket{id, waiting.outcome.get_future()};
}

std::optional<PendingRenders::Work> PendingRenders::work(Id id) const {
  const std::lock_guard lock(mutex_);
  const auto found = waiting_.find(id);
  if (found == waiting_.end() || assets_ == nullptr) return std::nullopt;
  return Work{found->second.jobs, assets_};
}

bool PendingRenders::answer(Id id, RenderOutcome outcome) {
  std::promise<RenderOutcome> promise;
  {
    const std::lock_guard lock(mutex_);
    const auto found = waiting_.find(id);
    if (found == waiting_.end()) return false;
    promise = std::move(found->second.outcome);
    waiting_.erase(found);
  }
  promise.set_value(std::move(outcome));
  return true;
}

}  // namespace korva::offscreen
