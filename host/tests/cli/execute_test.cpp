#include "cli/execute.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "catalogue/share_code.hpp"
#include "support/files.hpp"
#include "support/temp_folder.hpp"

namespace korva::cli {
namespace {

using apply::Painting;
using apply::Png;
using korva::testing::read_file;
using korva::testing::TempFolder;
using Size = toolbox::PixelSize;

// Stand-in services: the renderer makes a small "PNG" naming its job, the
// setter records what it was given; the monitors are one of `screen`'s size
// (or `monitors`), and the store is a real file in a folder of the test's.
struct Fake {
  std::ostringstream out;
  std::ostringstream err;
  std::vector<Painting> rendered;
  std::string render_failure;
  std::vector<std::pair<std::string, std::string>> set;  // (file name, bytes)
  std::vector<apply::Plan> plans;                        // the plans set
  std::vector<keep::Applied> applied;
  std::string set_failure;
  std::optional<Size> screen;
  screens::Monitors monitors;
  screens::Spreading spreading = screens::Spreading::apart;
  bool dark_picture = false;
  std::optional<desktop::Style> style;
  TempFolder home;
  keep::KeepFile store{home / "data/korva/kept.json"};
  Services services{
      .picture =
          {
              .paint =
                  [this](std::span<const Painting> paintings) -> toolbox::Result<std::vector<Png>> {
                if (!render_failure.empty()) return toolbox::Failure{render_failure};
                std::vector<Png> pngs;
                for (const Painting& painting : paintings) {
                  rendered.push_back(painting);
                  pngs.push_back(png_of(painting));
                }
                return pngs;
              },
              .paint_plan = [this](const apply::Plan& plan) -> toolbox::Result<std::vector<Png>> {
                if (!render_failure.empty()) return toolbox::Failure{render_failure};
                std::vector<Png> pngs;
                for (const apply::Canvas& canvas : plan.canvases) {
                  for (const apply::Handed& handed : canvas.handed) {
                    const Painting painting{canvas.pieces.front().composition,
                                            Size{handed.area.width, handed.area.height}};
                    rendered.push_back(painting);
                    pngs.push_back(png_of(painting));
                  }
                }
                return pngs;
              },
              .set_plan = [this](const apply::Plan& plan, std::vector<Png> files,
                                 const keep::Applied& what) -> toolbox::Result<std::string> {
                if (!set_failure.empty()) return toolbox::Failure{set_failure};
                const auto handed = apply::handed_files(plan);
                for (std::size_t i = 0; i < handed.size(); ++i)
                  set.emplace_back(handed[i]->file_name,
                                   std::string(files[i].begin(), files[i].end()));
                plans.push_back(plan);
                applied.push_back(what);
                return "/tmp/korva/" + handed.front()->file_name;
              },
              .monitors = [this]() -> screens::Monitors {
                if (!monitors.empty()) return monitors;
                if (!screen) return {};
                return {screens::Monitor{"A", screens::Rect{0, 0, screen->width, screen->height},
                                         *screen}};
              },
              .spreading = [this] { return spreading; },
              .repaints_every_monitor = [] { return false; },
              .kept =
                  [this] {
                    auto read = store.read();
                    return read.ok() ? read.value().kept : keep::Kept{};
                  },
              .desktop_keeps_dark_picture = [this] { return dark_picture; },
          },
      .desktop_style = [this] { return style; },
      .today =
          [] {
            return daily::Date{2026, 12, 16};
          },
      .keep_file = [this]() -> toolbox::Result<keep::KeepFile> { return store; },
      .now = [] { return std::string("2027-01-04T15:00:00Z"); },
      .out = out,
      .err = err,
  };

  static Png png_of(const Painting& painting) {
    const std::string text = "png " + std::to_string(painting.composition.pattern) + " " +
                             std::to_string(painting.composition.inverted) + " " +
                             std::to_string(painting.size.width);
    return Png(text.begin(), text.end());
  }

  int run(std::vector<std::string_view> words) {
    auto parsed = parse_command_line(words);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
      ADD_FAILURE() << error->message;
      return -1;
    }
    return execute(std::get<Command>(parsed), services);
  }
};

TEST(List, OneLinePerEntryWithItsNames) {
  Fake fake;
  EXPECT_EQ(fake.run({"list"}), kExitSuccess);
  std::vector<std::string> lines;
  std::istringstream text(fake.out.str());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 168u);
  // The last field is the entry's share code.
  auto without_code = [](const std::string& line) { return line.substr(0, line.rfind('\t')); };
  EXPECT_EQ(without_code(lines[0]), "hills-fire\tColinas Fogo\tColinas\tFire\tClaro");
  // The catalogue's word "Âmbar" beside the palette's own name.
  EXPECT_EQ(without_code(lines[21]),
            "hills-amber-d\tColinas Âmbar Escuro\tColinas\tArctic Winter\tEscuro");
  EXPECT_EQ(without_code(lines[167]),
            "desert-blood-d\tDeserto Sangue Escuro\tDeserto\tBlood Moon\tEscuro");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto code = catalogue::composition_of_code(lines[i].substr(lines[i].rfind('\t') + 1));
    ASSERT_TRUE(code) << lines[i];
    EXPECT_EQ(*code, catalogue::wallpapers()[i].composition) << lines[i];
  }
}

TEST(Render, WritesThePaintedBytes) {
  Fake fake;
  TempFolder folder;
  const std::string output = folder / "x.png";
  EXPECT_EQ(fake.run({"render", "--id", "wave-toxic", "--size", "640x360", "--output", output}),
            kExitSuccess);
  ASSERT_EQ(fake.rendered.size(), 1u);
  EXPECT_EQ(fake.rendered[0].composition, (catalogue::Composition{1, 6, 3141, true}));
  EXPECT_EQ(fake.rendered[0].size, (Size{640, 360}));
  EXPECT_EQ(read_file(output), "png 1 1 640");
  EXPECT_EQ(fake.err.str(), "");
  // Only the picture is left in the folder: the write went through a temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(Render, FailuresLeaveNoFileAndSayWhat) {
  TempFolder folder;
  const std::string kept = folder / "kept.png";
  std::ofstream(kept) << "earlier picture";
  struct Case {
    std::string name;
    std::string output;
    std::string render_failure;
    std::string message;
    bool painted;
  };
  const Case cases[] = {
      {"missing folder", folder / "nao/x.png", "",
       "korva: não foi possível gravar \"" + folder / "nao/x.png" + "\": a pasta \"" +
           folder / "nao" + "\" não existe (No such file or directory (os error 2))\n",
       false},
      {"a file as folder", kept + "/x.png", "",
       "korva: não foi possível gravar \"" + kept + "/x.png\": \"" + kept + "\" não é uma pasta\n",
       false},
      {"a folder as target", folder.path(), "",
       "korva: não foi possível gravar \"" + folder.path() + "\": \"" + folder.path() +
           "\" é uma pasta\n",
       false},
      {"no display", kept, "não há tela: DISPLAY e WAYLAND_DISPLAY não estão definidos",
       "korva: não há tela: DISPLAY e WAYLAND_DISPLAY não estão definidos\n", true},
  };
  for (const Case& c : cases) {
    Fake fake;
    fake.render_failure = c.render_failure;
    EXPECT_EQ(fake.run({"render", "--id", "hills-stone", "--output", c.output}), kExitFailure)
        << c.name;
    EXPECT_EQ(fake.err.str(), c.message) << c.name;
    EXPECT_EQ(fake.out.str(), "") << c.name;
  }
  // The earlier file under the target's name is untouched, and nothing else appeared.
  EXPECT_EQ(read_file(kept), "earlier picture");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(Render, AFailedWriteIsAFailure) {
  // /proc takes no new files, not even from root.
  Fake fake;
  EXPECT_EQ(fake.run({"render", "--id", "hills-stone", "--output", "/proc/korva-test.png"}),
            kExitFailure);
  EXPECT_EQ(fake.err.str().rfind("korva: não foi possível gravar \"/proc/korva-test.png\": ", 0),
            0u)
      << fake.err.str();
  EXPECT_FALSE(std::filesystem::exists("/proc/korva-test.png"));
}

TEST(Apply, SetsThePictureUnderTheApplicationsName) {
  struct Case {
    std::vector<std::string_view> words;
    std::optional<Size> screen;
    std::string file_name;
    Size size;
  };
  const Case cases[] = {
      {{"apply", "--id", "peaks-ocean-d"},
       std::nullopt,
       "korva-peaks-ocean-d.png",
       Size{3840, 2160}},
      {{"apply", "--id", "peaks-ocean-d"},
       Size{2560, 1080},
       "korva-peaks-ocean-d.png",
       Size{2560, 1080}},
      {{"apply", "--id", "peaks-ocean-d", "--size", "800x600"},
       Size{2560, 1080},
       "korva-peaks-ocean-d.png",
       Size{800, 600}},
      // The largest painted, and a larger screen at its shape with as many pixels.
      {{"apply", "--id", "peaks-ocean-d"},
       Size{7680, 4320},
       "korva-peaks-ocean-d.png",
       Size{7680, 4320}},
      {{"apply", "--id", "peaks-ocean-d"},
       Size{15360, 8640},
       "korva-peaks-ocean-d.png",
       Size{7680, 4320}},
      {{"apply", "--id", "peaks-ocean-d"},
       Size{10240, 4320},
       "korva-peaks-ocean-d.png",
       Size{8868, 3741}},
      {{"apply", "--pattern", "2", "--palette", "3", "--seed", "99", "--light"},
       std::nullopt,
       "korva-custom-99.png",
       Size{3840, 2160}},
  };
  for (const Case& c : cases) {
    Fake fake;
    fake.screen = c.screen;
    EXPECT_EQ(fake.run(c.words), kExitSuccess);
    ASSERT_EQ(fake.set.size(), 1u);
    EXPECT_EQ(fake.set[0].first, c.file_name);
    ASSERT_EQ(fake.rendered.size(), 1u);
    EXPECT_EQ(fake.rendered[0].size, c.size);
    EXPECT_EQ(fake.out.str(), "/tmp/korva/" + c.file_name + "\n");
  }
}

TEST(Apply, PairWhereTheDesktopKeepsADarkPicture) {
  Fake fake;
  fake.dark_picture = true;
  EXPECT_EQ(fake.run({"apply", "--id", "hills-fire-d", "--pair"}), kExitSuccess);
  ASSERT_EQ(fake.rendered.size(), 2u);
  EXPECT_TRUE(fake.rendered[0].composition.inverted);
  EXPECT_FALSE(fake.rendered[1].composition.inverted);
  EXPECT_EQ(fake.set, (std::vector<std::pair<std::string, std::string>>{
                          {"korva-hills-fire.png", "png 0 1 3840"},
                          {"korva-hills-fire-d.png", "png 0 0 3840"}}));

  Fake custom;
  custom.dark_picture = true;
  EXPECT_EQ(custom.run({"apply", "--pattern", "4", "--palette", "0", "--seed", "5", "--pair"}),
            kExitSuccess);
  EXPECT_EQ(custom.set[0].first, "korva-custom-5.png");
  EXPECT_EQ(custom.set[1].first, "korva-custom-5-d.png");

  Fake single;
  EXPECT_EQ(single.run({"apply", "--id", "hills-fire-d", "--pair"}), kExitSuccess);
  EXPECT_EQ(single.set, (std::vector<std::pair<std::string, std::string>>{
                            {"korva-hills-fire-d.png", "png 0 0 3840"}}));
  EXPECT_NE(single.err.str().find("não guarda uma imagem para o estilo escuro"), std::string::npos);
}

TEST(Apply, FailuresAreReportedWithStatusOne) {
  Fake no_display;
  no_display.render_failure = "não há tela";
  EXPECT_EQ(no_display.run({"apply", "--id", "wave-toxic"}), kExitFailure);
  EXPECT_EQ(no_display.err.str(), "korva: não há tela\n");
  EXPECT_TRUE(no_display.set.empty());

  Fake refused;
  refused.set_failure = "não foi possível definir o papel de parede: feh terminou com o código 1";
  EXPECT_EQ(refused.run({"apply", "--id", "wave-toxic"}), kExitFailure);
  EXPECT_EQ(refused.err.str(),
            "korva: não foi possível definir o papel de parede: feh terminou com o código 1\n");
}

TEST(Daily, PrintFollowsTheRuleAndTheStyle) {
  struct Case {
    std::vector<std::string_view> words;
    std::optional<desktop::Style> style;
    std::string line;
  };
  const Case cases[] = {
      {{"daily", "--print"}, std::nullopt, "Onda\tCharcoal\t85075\tEscuro"},  // today: 2026-12-16
      {{"daily", "--print"}, desktop::Style::light, "Onda\tCharcoal\t85075\tClaro"},
      {{"daily", "--print"}, desktop::Style::dark, "Onda\tCharcoal\t85075\tEscuro"},
      {{"daily", "--date", "2027-01-01", "--print"},
       std::nullopt,
       "Deserto\tNeon Horizon\t89288\tEscuro"},
  };
  for (const Case& c : cases) {
    Fake fake;
    fake.style = c.style;
    EXPECT_EQ(fake.run(c.words), kExitSuccess);
    // The line names the composition with its code, last.
    const std::string line = fake.out.str();
    EXPECT_EQ(line.substr(0, line.rfind('\t')), c.line);
    EXPECT_EQ(line.back(), '\n');
    EXPECT_TRUE(catalogue::composition_of_code(line.substr(line.rfind('\t') + 1, 11)));
    EXPECT_TRUE(fake.rendered.empty());
  }
}

TEST(Daily, ApplySetsThePairOrTheStylesVariant) {
  Fake pair;
  pair.dark_picture = true;
  pair.style = desktop::Style::light;
  pair.screen = Size{1920, 1080};
  EXPECT_EQ(pair.run({"daily", "--apply"}), kExitSuccess);
  ASSERT_EQ(pair.rendered.size(), 2u);
  EXPECT_EQ(pair.rendered[0].composition, (catalogue::Composition{1, 0, 85075, true}));
  EXPECT_EQ(pair.rendered[1].composition, (catalogue::Composition{1, 0, 85075, false}));
  EXPECT_EQ(pair.rendered[0].size, (Size{1920, 1080}));
  EXPECT_EQ(pair.set[0].first, "korva-daily.png");
  EXPECT_EQ(pair.set[1].first, "korva-daily-d.png");

  for (const auto& [style, inverted] : {std::pair{std::optional(desktop::Style::light), true},
                                        std::pair{std::optional(desktop::Style::dark), false},
                                        std::pair{std::optional<desktop::Style>(), false}}) {
    Fake single;
    single.style = style;
    EXPECT_EQ(single.run({"daily", "--date", "2027-01-01", "--apply"}), kExitSuccess);
    ASSERT_EQ(single.rendered.size(), 1u);
    EXPECT_EQ(single.rendered[0].composition, (catalogue::Composition{5, 8, 89288, inverted}));
    ASSERT_EQ(single.set.size(), 1u);
    EXPECT_EQ(single.set[0].first, "korva-daily.png");
  }
}

screens::Monitors two_monitors() {
  return {screens::Monitor{"HDMI-1", screens::Rect{0, 0, 2560, 1440}, Size{2560, 1440}, 1,
                           screens::Rotation::none, true},
          screens::Monitor{"DP-2", screens::Rect{2560, 0, 1080, 1920}, Size{1080, 1920}, 1,
                           screens::Rotation::quarter, false}};
}

TEST(Apply, OverSeveralMonitorsEachItsOwnASpanOrOne) {
  struct Case {
    std::vector<std::string_view> words;
    std::vector<std::pair<std::string, std::string>> set;
  };
  const Case cases[] = {
      {{"apply", "--id", "wave-toxic"},
       {{"korva-wave-toxic-2560x1440.png", "png 1 1 2560"},
        {"korva-wave-toxic-1080x1920.png", "png 1 1 1080"}}},
      {{"apply", "--id", "wave-toxic", "--span"},
       {{"korva-wave-toxic-span-HDMI-1.png", "png 1 1 2560"},
        {"korva-wave-toxic-span-DP-2.png", "png 1 1 1080"}}},
      {{"apply", "--code", "000-0G3-CKQ", "--monitor", "DP-2"},
       {{"korva-wave-toxic-1080x1920.png", "png 1 1 1080"}}},
      // A size given is one picture for every monitor, as always.
      {{"apply", "--id", "wave-toxic", "--size", "640x360"},
       {{"korva-wave-toxic.png", "png 1 1 640"}}},
  };
  for (const Case& c : cases) {
    Fake fake;
    fake.monitors = two_monitors();
    EXPECT_EQ(fake.run(c.words), kExitSuccess) << fake.err.str();
    EXPECT_EQ(fake.set, c.set) << c.words.back();
    ASSERT_EQ(fake.applied.size(), 1u);
    EXPECT_EQ(fake.applied[0].id, "wave-toxic");
    EXPECT_EQ(fake.applied[0].by, keep::AppliedBy::command);
  }
  Fake unknown;
  unknown.monitors = two_monitors();
  EXPECT_EQ(unknown.run({"apply", "--id", "wave-toxic", "--monitor", "eDP-1"}), kExitFailure);
  EXPECT_EQ(unknown.err.str(),
            "korva: não há uma tela chamada \"eDP-1\"; as telas são: HDMI-1, DP-2\n");
  EXPECT_TRUE(unknown.set.empty());
}

TEST(Favourites, AddListAndRemoveThroughTheStore) {
  Fake fake;
  EXPECT_EQ(fake.run({"favourites"}), kExitSuccess);
  EXPECT_EQ(fake.out.str(), "");
  EXPECT_EQ(fake.run({"favourites", "add", "wave-toxic"}), kExitSuccess);
  EXPECT_EQ(fake.run({"favourites", "add", "--code", "000-7Q6-27Z"}), kExitSuccess);
  EXPECT_EQ(fake.run({"favourites", "add", "--code=0000G3CKQ"}), kExitSuccess);  // already one
  EXPECT_EQ(fake.run({"favourites"}), kExitSuccess);
  EXPECT_EQ(fake.out.str(),
            "000-0G3-CKQ\twave-toxic\tOnda\tToxic Glow\tClaro\t3141\n"
            "000-7Q6-27Z\t-\tMontanhas\tDeep Forest\tClaro\t48213\n");
  EXPECT_EQ(fake.store.read().value().kept.favourites[0].added, "2027-01-04T15:00:00Z");
  fake.out.str("");
  EXPECT_EQ(fake.run({"favourites", "remove", "wave-toxic"}), kExitSuccess);
  EXPECT_EQ(fake.run({"favourites", "remove", "wave-toxic"}), kExitSuccess);
  EXPECT_EQ(fake.err.str(), "korva: 000-0G3-CKQ não estava entre os favoritos\n");
  EXPECT_EQ(fake.run({"favourites"}), kExitSuccess);
  EXPECT_EQ(fake.out.str(), "000-7Q6-27Z\t-\tMontanhas\tDeep Forest\tClaro\t48213\n");
}

TEST(History, NewestFirstAsKept) {
  Fake fake;
  ASSERT_TRUE(fake.store
                  .change([](keep::Kept& kept) {
                    keep::record_applied(
                        kept, keep::Applied{catalogue::Composition{1, 6, 3141, true}, "wave-toxic",
                                            "2027-01-03T10:00:00Z", screens::Spread::span, "",
                                            keep::AppliedBy::window});
                    keep::record_applied(
                        kept, keep::Applied{catalogue::Composition{3, 10, 48213, true}, "",
                                            "2027-01-04T08:00:00Z", screens::Spread::monitor,
                                            "DP-2", keep::AppliedBy::daily});
                    return toolbox::success();
                  })
                  .ok());
  EXPECT_EQ(fake.run({"history"}), kExitSuccess);
  EXPECT_EQ(
      fake.out.str(),
      "2027-01-04T08:00:00Z\t000-7Q6-27Z\t-\tMontanhas\tDeep Forest\tClaro\tmonitor DP-2\tdaily\n"
      "2027-01-03T10:00:00Z\t000-0G3-CKQ\twave-toxic\tOnda\tToxic Glow\tClaro\tspan\twindow\n");
}

TEST(Monitors, EachWithWhatKorvaSetThere) {
  Fake fake;
  fake.monitors = two_monitors();
  ASSERT_TRUE(fake.store
                  .change([](keep::Kept& kept) {
                    keep::record_shown(
                        kept, keep::MonitorShows{"DP-2", catalogue::Composition{1, 6, 3141, true},
                                                 "wave-toxic", screens::Spread::each,
                                                 screens::Rect{2560, 0, 1080, 1920}, ""});
                    return toolbox::success();
                  })
                  .ok());
  EXPECT_EQ(fake.run({"monitors"}), kExitSuccess);
  EXPECT_EQ(fake.out.str(),
            "HDMI-1\t2560x1440\t1\t0,0\tprimary\t0\t-\n"
            "DP-2\t1080x1920\t1\t2560,0\t-\t90\t000-0G3-CKQ wave-toxic\n");
  Fake none;
  EXPECT_EQ(none.run({"monitors"}), kExitFailure);
  EXPECT_EQ(none.err.str(), "korva: nenhuma tela foi encontrada\n");
}

TEST(Daily, FromTheFavouritesEachInTurnAndSpreadAsTheLastPicture) {
  Fake fake;
  fake.monitors = two_monitors();
  EXPECT_EQ(fake.run({"daily", "--from-favourites", "on"}), kExitSuccess);
  EXPECT_EQ(fake.out.str(), "");
  EXPECT_TRUE(fake.store.read().value().kept.daily_from_favourites);
  // Without favourites, the rule.
  EXPECT_EQ(fake.run({"daily", "--print"}), kExitSuccess);
  EXPECT_TRUE(fake.out.str().starts_with("Onda\tCharcoal\t85075\tEscuro\t")) << fake.out.str();
  fake.out.str("");
  EXPECT_EQ(fake.run({"favourites", "add", "--code", "000-7Q6-27Z"}), kExitSuccess);
  EXPECT_EQ(fake.run({"daily", "--print"}), kExitSuccess);
  EXPECT_EQ(fake.out.str(), "Montanhas\tDeep Forest\t48213\tClaro\t000-7Q6-27Z\n");
  // The last picture was spanned: so is the picture of the day.
  ASSERT_TRUE(fake.store
                  .change([](keep::Kept& kept) {
                    kept.spread_choice = screens::Spread::span;
                    return toolbox::success();
                  })
                  .ok());
  EXPECT_EQ(fake.run({"daily", "--apply"}), kExitSuccess);
  ASSERT_EQ(fake.plans.size(), 1u);
  EXPECT_EQ(fake.plans[0].spread, screens::Spread::span);
  EXPECT_EQ(fake.set[0].first, "korva-daily-span-HDMI-1.png");
  EXPECT_EQ(fake.applied[0].by, keep::AppliedBy::daily);
  EXPECT_EQ(fake.applied[0].composition, (catalogue::Composition{3, 10, 48213, true}));
  // Off again: the rule.
  fake.out.str("");
  EXPECT_EQ(fake.run({"daily", "--from-favourites", "off", "--print"}), kExitSuccess);
  EXPECT_EQ(fake.out.str().substr(0, 4), "Onda");
}

}  // namespace
}  // namespace korva::cli
