#include "offscreen/pending_renders.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace korva::offscreen {
namespace {

const assets::AssetTable kAssets{};
const std::vector<RenderJob> kJob = {{2, 3, 99, false, 800, 600}};

TEST(PendingRenders, AnswersEachRenderOnceWithItsPainting) {
  PendingRenders renders;
  renders.open(kAssets);
  std::optional<PendingRenders::Ticket> ticket = renders.add(kJob);
  ASSERT_TRUE(ticket);
  std::optional<PendingRenders::Work> work = renders.work(ticket->id);
  ASSERT_TRUE(work);
  EXPECT_EQ(work->assets, &kAssets);
  ASSERT_EQ(work->jobs.size(), 1u);
  EXPECT_EQ(work->jobs[0].seed, 99);

  // Answered from another thread, as the window's thread does.
  std::thread painter([&] {
    EXPECT_TRUE(renders.answer(ticket->id, RenderOutcome{{{1, 2}}, ""}));
  });
  const RenderOutcome outcome = ticket->outcome.get();
  painter.join();
  EXPECT_TRUE(outcome.ok());
  EXPECT_EQ(outcome.pngs, (std::vector<std::vector<std::uint8_t>>{{1, 2}}));
  // Answered once: a second answer and the render's work are gone.
  EXPECT_FALSE(renders.answer(ticket->id, RenderOutcome{{}, "again"}));
  EXPECT_FALSE(renders.work(ticket->id));
}

TEST(PendingRenders, ClosingFailsEveryWaitingRenderAndRefusesNewOnes) {
  PendingRenders renders;
  // Not open yet: refused at once.
  EXPECT_FALSE(renders.add(kJob));

  renders.open(kAssets);
  std::optional<PendingRenders::Ticket> started = renders.add(kJob);
  std::optional<PendingRenders::Ticket> queued = renders.add(kJob);
  ASSERT_TRUE(started && queued);
  EXPECT_NE(started->id, queued->id);
  renders.close("o Korva fechou antes de terminar de pintar");
  for (auto* ticket : {&*started, &*queued}) {
    ASSERT_EQ(ticket->outcome.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    const RenderOutcome outcome = ticket->outcome.get();
    EXPECT_EQ(outcome.error, "o Korva fechou antes de terminar de pintar");
    EXPECT_TRUE(outcome.pngs.empty());
  }
  // A painting that ends afterwards finds no one waiting, and nothing new is taken.
  EXPECT_FALSE(renders.answer(started->id, RenderOutcome{{{1}}, ""}));
  EXPECT_FALSE(renders.work(queued->id));
  EXPECT_FALSE(renders.add(kJob));
}

}  // namespace
}  // namespace korva::offscreen
