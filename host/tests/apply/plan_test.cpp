// The plan of an apply over the monitors: what is painted at which size and
// where each file goes, for each way of spreading on each kind of desktop.
#include "apply/plan.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korva::apply {
namespace {

using catalogue::Composition;
using screens::Monitor;
using screens::Monitors;
using screens::Rect;
using screens::Spread;
using screens::Spreading;
using toolbox::PixelSize;

const Composition kWave{1, 4, 77, false};
const Composition kOld{3, 6, 48213, true};

// A 2560 × 1440 landscape monitor and a 1920 × 1080 one turned to portrait
// beside it, at scale 1.
Monitors landscape_and_portrait() {
  return {
      Monitor{"HDMI-1", Rect{0, 0, 2560, 1440}, {2560, 1440}, 1, screens::Rotation::none, true},
      Monitor{
          "DP-2", Rect{2560, 0, 1080, 1920}, {1080, 1920}, 1, screens::Rotation::quarter, false}};
}

PlanRequest request(Spread spread = Spread::each, std::string monitor = "") {
  PlanRequest r;
  r.composition = kWave;
  r.id = "wave-toxic";
  r.file_name = "korva-wave-toxic.png";
  r.spread = spread;
  r.monitor = std::move(monitor);
  return r;
}

Plan planned(const PlanRequest& r, const Monitors& monitors, Spreading spreading,
             std::vector<keep::MonitorShows> shown = {}) {
  auto plan = plan_pictures(r, monitors, spreading, shown);
  EXPECT_TRUE(plan.ok()) << (plan.ok() ? "" : plan.error());
  return plan.ok() ? plan.value() : Plan{};
}

Piece whole_piece(Composition c, PixelSize s) {
  return Piece{c, Rect{0, 0, s.width, s.height}, Rect{0, 0, s.width, s.height}};
}

TEST(Plan, OneMonitorOrASizeGivenIsOnePictureForEveryMonitorAsBefore) {
  const Monitors one = {
      Monitor{"eDP-1", Rect{0, 0, 1280, 800}, {2560, 1600}, 2, screens::Rotation::none, true}};
  struct Case {
    const char* what;
    Monitors monitors;
    std::optional<PixelSize> size;
    Spread spread;
    PixelSize painted;
  };
  const Case cases[] = {
      {"one monitor, at its device pixels", one, std::nullopt, Spread::each, {2560, 1600}},
      {"one monitor spanned is the same", one, std::nullopt, Spread::span, {2560, 1600}},
      {"no monitor known", {}, std::nullopt, Spread::each, {3840, 2160}},
      {"a size given, over two monitors",
       landscape_and_portrait(),
       PixelSize{640, 360},
       Spread::each,
       {640, 360}},
      {"a monitor past the largest picture",
       {Monitor{"X", Rect{0, 0, 15360, 8640}, {15360, 8640}}},
       std::nullopt,
       Spread::each,
       {7680, 4320}},
  };
  for (const auto& c : cases) {
    PlanRequest r = request(c.spread);
    r.size = c.size;
    const Plan plan = planned(r, c.monitors, Spreading::apart);
    EXPECT_EQ(plan.placing, Placing::every) << c.what;
    ASSERT_EQ(plan.canvases.size(), 1u) << c.what;
    EXPECT_EQ(plan.canvases[0], (Canvas{c.painted,
                                        {whole_piece(kWave, c.painted)},
                                        {Handed{Rect{0, 0, c.painted.width, c.painted.height},
                                                "korva-wave-toxic.png",
                                                false,
                                                {}}}}))
        << c.what;
  }
}

TEST(Plan, EachMonitorItsOwnSizeWhereTheDesktopSetsThemApart) {
  Monitors monitors = landscape_and_portrait();
  monitors.push_back(Monitor{"DP-3", Rect{3640, 0, 2560, 1440}, {2560, 1440}});
  const Plan plan = planned(request(), monitors, Spreading::apart);
  EXPECT_EQ(plan.placing, Placing::each);
  ASSERT_EQ(plan.canvases.size(), 2u);  // two monitors of one size share a painting
  EXPECT_EQ(plan.canvases[0], (Canvas{{2560, 1440},
                                      {whole_piece(kWave, {2560, 1440})},
                                      {Handed{Rect{0, 0, 2560, 1440},
                                              "korva-wave-toxic-2560x1440.png",
                                              false,
                                              {"HDMI-1", "DP-3"}}}}));
  EXPECT_EQ(
      plan.canvases[1],
      (Canvas{
          {1080, 1920},
          {whole_piece(kWave, {1080, 1920})},
          {Handed{Rect{0, 0, 1080, 1920}, "korva-wave-toxic-1080x1920.png", false, {"DP-2"}}}}));
  ASSERT_EQ(plan.shown.size(), 3u);
  EXPECT_EQ(plan.shown[1].monitor, "DP-2");
  EXPECT_EQ(plan.shown[1].spread, Spread::each);
}

TEST(Plan, EachMonitorOnADesktopOfOnePictureIsOneLayoutWithEachPaintingAtItsPlace) {
  const Plan plan = planned(request(), landscape_and_portrait(), Spreading::whole);
  EXPECT_EQ(plan.placing, Placing::span);
  ASSERT_EQ(plan.canvases.size(), 1u);
  EXPECT_EQ(plan.canvases[0],
            (Canvas{{3640, 1920},
                    {Piece{kWave, Rect{0, 0, 2560, 1440}, Rect{0, 0, 2560, 1440}},
                     Piece{kWave, Rect{2560, 0, 1080, 1920}, Rect{2560, 0, 1080, 1920}}},
                    {Handed{Rect{0, 0, 3640, 1920}, "korva-wave-toxic-monitors.png", false, {}}}}));
}

TEST(Plan, ASpanIsOnePaintingOverTheLayoutCutOrWhole) {
  const Monitors monitors = landscape_and_portrait();
  const Piece painting = whole_piece(kWave, {3640, 1920});
  const Plan cut = planned(request(Spread::span), monitors, Spreading::apart);
  EXPECT_EQ(cut.placing, Placing::each);
  ASSERT_EQ(cut.canvases.size(), 1u);
  EXPECT_EQ(
      cut.canvases[0],
      (Canvas{
          {3640, 1920},
          {painting},
          {Handed{Rect{0, 0, 2560, 1440}, "korva-wave-toxic-span-HDMI-1.png", false, {"HDMI-1"}},
           Handed{Rect{2560, 0, 1080, 1920}, "korva-wave-toxic-span-DP-2.png", false, {"DP-2"}}}}));
  ASSERT_EQ(cut.shown.size(), 2u);
  EXPECT_EQ(cut.shown[0].spread, Spread::span);
  EXPECT_EQ(cut.shown[0].frame, (Rect{0, 0, 3640, 1920}));

  const Plan spanned = planned(request(Spread::span), monitors, Spreading::whole);
  EXPECT_EQ(spanned.placing, Placing::span);
  EXPECT_EQ(spanned.canvases[0],
            (Canvas{{3640, 1920},
                    {painting},
                    {Handed{Rect{0, 0, 3640, 1920}, "korva-wave-toxic-span.png", false, {}}}}));
}

TEST(Plan, TheLayoutIsItsBoxAtTheHighestScaleWithinTheLargestPicture) {
  struct Case {
    const char* what;
    Monitors monitors;
    PixelSize canvas;
    std::vector<Rect> places;
  };
  const Case cases[] = {
      {"a gap and a monitor above the first (negative place)",
       {Monitor{"A", Rect{0, 0, 1920, 1080}, {1920, 1080}},
        Monitor{"B", Rect{2000, -500, 1280, 1024}, {1280, 1024}}},
       {3280, 1580},
       {Rect{0, 500, 1920, 1080}, Rect{2000, 0, 1280, 1024}}},
      {"mirrored outputs share one place",
       {Monitor{"A", Rect{0, 0, 1920, 1080}, {1920, 1080}},
        Monitor{"B", Rect{0, 0, 1920, 1080}, {1920, 1080}}},
       {1920, 1080},
       {Rect{0, 0, 1920, 1080}, Rect{0, 0, 1920, 1080}}},
      {"mixed scales: the highest one's pixels",
       {Monitor{"A", Rect{0, 0, 1920, 1080}, {3840, 2160}, 2},
        Monitor{"B", Rect{1920, 0, 1920, 1080}, {1920, 1080}, 1}},
       {7680, 2160},
       {Rect{0, 0, 3840, 2160}, Rect{3840, 0, 3840, 2160}}},
      {"two 3840 × 2160 side by side fit the largest picture",
       {Monitor{"A", Rect{0, 0, 3840, 2160}, {3840, 2160}},
        Monitor{"B", Rect{3840, 0, 3840, 2160}, {3840, 2160}}},
       {7680, 2160},
       {Rect{0, 0, 3840, 2160}, Rect{3840, 0, 3840, 2160}}},
      {"five of them do not: painted smaller",
       {Monitor{"A", Rect{0, 0, 3840, 2160}, {3840, 2160}},
        Monitor{"B", Rect{3840, 0, 3840, 2160}, {3840, 2160}},
        Monitor{"C", Rect{7680, 0, 3840, 2160}, {3840, 2160}},
        Monitor{"D", Rect{11520, 0, 3840, 2160}, {3840, 2160}},
        Monitor{"E", Rect{15360, 0, 3840, 2160}, {3840, 2160}}},
       {17173, 1931},
       {Rect{0, 0, 3435, 1931}, Rect{3435, 0, 3434, 1931}, Rect{6869, 0, 3435, 1931},
        Rect{10304, 0, 3434, 1931}, Rect{13738, 0, 3435, 1931}}},
  };
  for (const auto& c : cases) {
    const Plan plan = planned(request(Spread::span), c.monitors, Spreading::apart);
    ASSERT_EQ(plan.canvases.size(), 1u) << c.what;
    EXPECT_EQ(plan.canvases[0].size, c.canvas) << c.what;
    EXPECT_LE(std::int64_t{plan.canvases[0].size.width} * plan.canvases[0].size.height,
              std::int64_t{7680} * 4320)
        << c.what;
    std::vector<Rect> places;
    for (const Handed& handed : plan.canvases[0].handed) places.push_back(handed.area);
    EXPECT_EQ(places, c.places) << c.what;
  }
}

TEST(Plan, OneMonitorAloneKeepsTheOthersOrPaintsThemBackIn) {
  const Monitors monitors = landscape_and_portrait();
  // Apart: only that monitor's file; the others are not touched.
  const Plan alone = planned(request(Spread::monitor, "DP-2"), monitors, Spreading::apart);
  EXPECT_EQ(alone.placing, Placing::each);
  ASSERT_EQ(alone.canvases.size(), 1u);
  EXPECT_EQ(alone.canvases[0].handed,
            (std::vector<Handed>{Handed{
                Rect{0, 0, 1080, 1920}, "korva-wave-toxic-1080x1920.png", false, {"DP-2"}}}));
  ASSERT_EQ(alone.shown.size(), 1u);
  EXPECT_EQ(alone.shown[0].monitor, "DP-2");

  // One picture for the layout: the other monitor as Korva remembers it, a
  // part of a span painted over its frame, or its own painting.
  for (const Spread remembered : {Spread::each, Spread::span}) {
    const Rect frame = remembered == Spread::span ? Rect{0, 0, 3640, 1920} : Rect{0, 0, 2560, 1440};
    const std::vector<keep::MonitorShows> shown = {
        keep::MonitorShows{"HDMI-1", kOld, "", remembered, frame, "2027-01-01T00:00:00Z"}};
    const Plan back = planned(request(Spread::monitor, "DP-2"), monitors, Spreading::whole, shown);
    EXPECT_EQ(back.placing, Placing::span);
    ASSERT_EQ(back.canvases.size(), 1u);
    EXPECT_EQ(
        back.canvases[0].pieces,
        (std::vector<Piece>{Piece{kOld, frame, Rect{0, 0, 2560, 1440}},
                            Piece{kWave, Rect{2560, 0, 1080, 1920}, Rect{2560, 0, 1080, 1920}}}));
    ASSERT_EQ(back.shown.size(), 1u);  // what HDMI-1 shows is not changed
  }
  // A monitor Korva never set gets the new composition too, and is remembered so.
  const Plan never = planned(request(Spread::monitor, "DP-2"), monitors, Spreading::whole);
  EXPECT_EQ(never.canvases[0].pieces[0].composition, kWave);
  EXPECT_EQ(never.shown.size(), 2u);
}

// feh paints the whole root window: one monitor alone is then one picture of
// the layout with the others painted back in, as where the desktop takes one.
TEST(Plan, OneMonitorAloneWhereTheDesktopRepaintsThemAll) {
  PlanRequest r = request(Spread::monitor, "DP-2");
  r.repaints_every_monitor = true;
  const std::vector<keep::MonitorShows> shown = {
      keep::MonitorShows{"HDMI-1", kOld, "", Spread::each, Rect{0, 0, 2560, 1440}, ""}};
  const Plan plan = planned(r, landscape_and_portrait(), Spreading::apart, shown);
  EXPECT_EQ(plan.placing, Placing::span);
  ASSERT_EQ(plan.canvases.size(), 1u);
  EXPECT_EQ(plan.canvases[0].pieces[0].composition, kOld);
  EXPECT_EQ(plan.canvases[0].pieces[1].composition, kWave);
  // Each monitor its own and a span stay as on any desktop that sets them apart.
  r.spread = Spread::each;
  EXPECT_EQ(planned(r, landscape_and_portrait(), Spreading::apart).placing, Placing::each);
}

TEST(Plan, APairPaintsEveryCanvasInBothStyles) {
  PlanRequest r = request(Spread::monitor, "DP-2");
  r.variants = Variants::light_and_dark;
  const std::vector<keep::MonitorShows> shown = {
      keep::MonitorShows{"HDMI-1", kOld, "", Spread::each, Rect{0, 0, 2560, 1440}, ""}};
  const Plan plan = planned(r, landscape_and_portrait(), Spreading::whole, shown);
  ASSERT_EQ(plan.canvases.size(), 2u);
  for (const bool dark : {false, true}) {
    const Canvas& canvas = plan.canvases[dark ? 1 : 0];
    for (const Piece& piece : canvas.pieces) EXPECT_EQ(piece.composition.inverted, !dark);
    EXPECT_EQ(canvas.handed[0].dark, dark);
    EXPECT_EQ(canvas.handed[0].file_name,
              dark ? "korva-wave-toxic-monitors-d.png" : "korva-wave-toxic-monitors.png");
  }
  EXPECT_TRUE(plan.shown[0].composition.inverted);  // the light one is remembered
  EXPECT_EQ(handed_files(plan).size(), 2u);
}

TEST(Plan, RefusesWhatTheDesktopOrTheLayoutCannotDo) {
  const Monitors monitors = landscape_and_portrait();
  struct Case {
    PlanRequest request;
    Spreading spreading;
    std::string error;
  };
  const std::string single =
      "esta área de trabalho só recebe uma imagem, que todas as telas mostram inteira: não é "
      "possível estender uma imagem por elas nem mudar uma tela só";
  const Case cases[] = {
      {request(Spread::monitor, "HDMI-2"), Spreading::apart,
       "não há uma tela chamada \"HDMI-2\"; as telas são: HDMI-1, DP-2"},
      {request(Spread::span), Spreading::single, single},
      {request(Spread::monitor, "DP-2"), Spreading::single, single},
  };
  for (const auto& c : cases) {
    const auto plan = plan_pictures(c.request, monitors, c.spreading, {});
    ASSERT_FALSE(plan.ok()) << c.error;
    EXPECT_EQ(plan.error(), c.error);
  }
  // Each monitor through the portal: the largest one's picture, shown by all.
  const Plan portal = planned(request(), monitors, Spreading::single);
  EXPECT_EQ(portal.placing, Placing::every);
  EXPECT_EQ(portal.canvases[0].size, (PixelSize{2560, 1440}));
}

TEST(Plan, FileNames) {
  EXPECT_EQ(with_suffix("korva-a.png", "-span"), "korva-a-span.png");
  EXPECT_EQ(with_suffix("korva-a", "-span"), "korva-a-span");
  EXPECT_EQ(dark_file_name("korva-custom-7-2560x1440.png"), "korva-custom-7-2560x1440-d.png");
  EXPECT_EQ(file_safe("HDMI-A-1"), "HDMI-A-1");
  EXPECT_EQ(file_safe("Dell U2720Q/1 \"x\""), "Dell_U2720Q_1__x_");
  EXPECT_EQ(file_safe(""), "_");
}

}  // namespace
}  // namespace korva::apply
