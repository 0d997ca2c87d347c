// The renders that other threads wait for while the application's loop runs
// (the daily item paints on the window's thread for a command runner lane).
// Each is answered exactly once: by its painting, or by a failure when the
// loop ends first. No toolkit; safe to use from any thread.
#pragma once

#include <cstdint>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "assets/asset_service.hpp"
#include "offscreen/render.hpp"

namespace korva::offscreen {

class PendingRenders {
 public:
  using Id = std::uint64_t;

  struct Ticket {
    Id id = 0;
    std::future<RenderOutcome> outcome;
  };

  // Renders are taken from now on and painted with `assets`, which outlives
  // the next close().
  void open(const assets::AssetTable& assets);

  // Fails every render still waiting with `reason` and takes no more until
  // the next open().
  void close(const std::string& reason);

  // Registers `jobs`; nothing while closed.
  [[nodiscard]] std::optional<Ticket> add(std::span<const RenderJob> jobs);

  // What the painting of render `id` needs: its jobs and the assets; nothing
  // when it has been answered already (closed meanwhile).
  struct Work {
    std::vector<RenderJob> jobs;
    const assets::AssetTable* assets = nullptr;
  };
  [[nodiscard]] std::optional<Work> work(Id id) const;

  // Answers render `id` unless it has been answered; false then.
  bool answer(Id id, RenderOutcome outcome);

 private:
  struct Waiting {
    std::vector<RenderJob> jobs;
    std::promise<RenderOutcome> outcome;
  };

  mutable std::mutex mutex_;
  const assets::AssetTable* assets_ = nullptr;  // set while open
  Id next_id_ = 1;
  std::map<Id, Waiting> waiting_;
};

}  // namespace korva::offscreen
