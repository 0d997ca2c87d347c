#include "apply/apply.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace korva::apply {
namespace {

using toolbox::PixelSize;

// The size painted for one monitor: the given size, else the monitor's, else 4K.
TEST(PaintAndSet, TheGivenSizeElseTheScreensElseFourK) {
  struct Case {
    std::optional<PixelSize> given;
    std::optional<PixelSize> screen;
    PixelSize painted;
  };
  const Case cases[] = {
      {PixelSize{800, 600}, PixelSize{2560, 1080}, {800, 600}},
      {std::nullopt, PixelSize{2560, 1080}, {2560, 1080}},
      {std::nullopt, PixelSize{15360, 8640}, {7680, 4320}},
      {std::nullopt, std::nullopt, {3840, 2160}},
      // A monitor that reports no pixels counts as unknown.
      {std::nullopt, PixelSize{0, 0}, {3840, 2160}},
      {std::nullopt, PixelSize{1920, -1}, {3840, 2160}},
  };
  for (const Case& c : cases) {
    PictureServices services;
    services.monitors = [&c]() -> screens::Monitors {
      if (!c.screen) return {};
      return {
          screens::Monitor{"A", screens::Rect{0, 0, c.screen->width, c.screen->height}, *c.screen}};
    };
    std::optional<PixelSize> painted;
    services.paint_plan = [&](const Plan& plan) -> toolbox::Result<std::vector<Png>> {
      painted = plan.canvases.front().size;
      return std::vector<Png>{Png{1}};
    };
    keep::Applied kept;
    services.set_plan = [&](const Plan&, std::vector<Png>, const keep::Applied& applied) {
      kept = applied;
      return toolbox::Result<std::string>("set");
    };
    PlanRequest request;
    request.composition = catalogue::Composition{1, 2, 3, true};
    request.id = "x";
    request.file_name = "korva-x.png";
    request.size = c.given;
    ASSERT_TRUE(paint_and_set(request, keep::AppliedBy::command, services).ok());
    EXPECT_EQ(painted, c.painted);
    EXPECT_EQ(kept.id, "x");
    EXPECT_EQ(kept.by, keep::AppliedBy::command);
  }
}

// A plan or a painting that fails sets nothing.
TEST(PaintAndSet, SetsNothingWhenThePlanOrThePaintingFails) {
  bool set = false;
  PictureServices services;
  services.monitors = [] {
    return screens::Monitors{screens::Monitor{"A", screens::Rect{0, 0, 10, 10}, {10, 10}},
                             screens::Monitor{"B", screens::Rect{10, 0, 10, 10}, {10, 10}}};
  };
  services.spreading = [] { return screens::Spreading::apart; };
  services.paint_plan = [](const Plan&) -> toolbox::Result<std::vector<Png>> {
    return toolbox::Failure{"não há tela"};
  };
  services.set_plan = [&](const Plan&, std::vector<Png>, const keep::Applied&) {
    set = true;
    return toolbox::Result<std::string>("set");
  };
  PlanRequest request;
  request.file_name = "korva-x.png";
  EXPECT_EQ(paint_and_set(request, keep::AppliedBy::daily, services).error(), "não há tela");
  request.spread = screens::Spread::monitor;
  request.monitor = "C";
  EXPECT_EQ(paint_and_set(request, keep::AppliedBy::daily, services).error(),
            "não há uma tela chamada \"C\"; as telas são: A, B");
  EXPECT_FALSE(set);
}

TEST(DarkFileName, PutsDBeforeTheExtension) {
  EXPECT_EQ(dark_file_name("korva-wave-toxic.png"), "korva-wave-toxic-d.png");
  EXPECT_EQ(dark_file_name("korva-custom-7.png"), "korva-custom-7-d.png");
  EXPECT_EQ(dark_file_name("korva"), "korva-d");
}

}  // namespace
}  // namespace korva::apply
