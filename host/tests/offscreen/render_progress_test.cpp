#include "offscreen/render_progress.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korva::offscreen {
namespace {

using Kind = RenderProgress::Step::Kind;

const std::vector<RenderJob> kTwoJobs = {{0, 1, 7, true, 640, 360}, {0, 1, 7, false, 640, 360}};

std::vector<std::uint8_t> png(std::uint8_t marker) { return {0x89, 'P', 'N', 'G', marker}; }

TEST(RenderProgress, AsksForEachJobInTurnAndHandsOverEveryPictureOnce) {
  RenderProgress progress(kTwoJobs);
  RenderProgress::Step step = progress.next();
  ASSERT_EQ(step.kind, Kind::paint);
  EXPECT_EQ(step.job, 0u);
  EXPECT_TRUE(progress.job(0).inverted);
  // While the first picture is on its way, nothing more is asked.
  EXPECT_EQ(progress.next().kind, Kind::wait);
  // Only a POST of the picture being painted is taken.
  EXPECT_FALSE(progress.expects(0, "GET"));
  EXPECT_FALSE(progress.expects(1, "POST"));
  EXPECT_TRUE(progress.expects(0, "POST"));
  progress.take(png(0));
  EXPECT_EQ(progress.painting_ended(), std::nullopt);
  EXPECT_FALSE(progress.expects(0, "POST"));  // its picture has come

  step = progress.next();
  ASSERT_EQ(step.kind, Kind::paint);
  EXPECT_EQ(step.job, 1u);
  EXPECT_TRUE(progress.expects(1, "POST"));
  progress.take(png(1));
  EXPECT_FALSE(progress.expects(2, "POST"));  // no such job
  EXPECT_EQ(progress.painting_ended(), std::nullopt);

  ASSERT_EQ(progress.next().kind, Kind::finish);
  std::optional<RenderOutcome> outcome = progress.finish("");
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->ok());
  EXPECT_EQ(outcome->pngs, (std::vector<std::vector<std::uint8_t>>{png(0), png(1)}));
  EXPECT_TRUE(progress.finished());
  // Once ended, there is nothing more to do or to hand over.
  EXPECT_EQ(progress.next().kind, Kind::wait);
  EXPECT_FALSE(progress.finish("late"));
}

TEST(RenderProgress, FailuresHandOverNoPicture) {
  // The page's painting ended without handing over its picture.
  RenderProgress silent(kTwoJobs);
  ASSERT_EQ(silent.next().kind, Kind::paint);
  EXPECT_EQ(silent.painting_ended(), "o motor não devolveu uma imagem");

  // A failure after the first picture: the outcome holds none.
  RenderProgress failed(kTwoJobs);
  ASSERT_EQ(failed.next().kind, Kind::paint);
  failed.take(png(0));
  EXPECT_EQ(failed.painting_ended(), std::nullopt);
  std::optional<RenderOutcome> outcome =
      failed.finish("o processo da visão web terminou de repente");
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->error, "o processo da visão web terminou de repente");
  EXPECT_TRUE(outcome->pngs.empty());
  // The first failure is the one reported.
  EXPECT_FALSE(failed.finish("o motor não devolveu uma imagem"));
}

TEST(RenderProgress, NoJobsFinishAtOnce) {
  RenderProgress progress(std::vector<RenderJob>{});
  EXPECT_EQ(progress.next().kind, Kind::finish);
}

}  // namespace
}  // namespace korva::offscreen
