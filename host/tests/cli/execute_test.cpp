#include "cli/execute.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/files.hpp"
#include "support/temp_folder.hpp"

namespace korva::cli {
namespace {

using apply::Painting;
using apply::PictureFile;
using apply::Png;
using korva::testing::read_file;
using korva::testing::TempFolder;
using Size = toolbox::PixelSize;

// Stand-in services: the renderer makes a small "PNG" naming its job, the
// setter records what it was given.
struct Fake {
  std::ostringstream out;
  std::ostringstream err;
  std::vector<Painting> rendered;
  std::string render_failure;
  std::vector<std::pair<std::string, std::string>> set;  // (file name, bytes)
  std::string set_failure;
  std::optional<Size> screen;
  bool dark_picture = false;
  std::optional<desktop::Style> style;
  Services services{
      .picture =
          {
              .paint =
                  [this](std::span<const Painting> paintings) -> toolbox::Result<std::vector<Png>> {
                if (!render_failure.empty()) return toolbox::Failure{render_failure};
                std::vector<Png> pngs;
                for (const Painting& painting : paintings) {
                  rendered.push_back(painting);
                  const std::string text = "png " + std::to_string(painting.composition.pattern) +
                                           " " + std::to_string(painting.composition.inverted) +
                                           " " + std::to_string(painting.size.width);
                  pngs.emplace_back(text.begin(), text.end());
                }
                return pngs;
              },
              .set_picture = [this](const PictureFile& light,
                                    const PictureFile* dark) -> toolbox::Result<std::string> {
                if (!set_failure.empty()) return toolbox::Failure{set_failure};
                set.emplace_back(light.file_name, std::string(light.png.begin(), light.png.end()));
                if (dark != nullptr)
                  set.emplace_back(dark->file_name,
                                   std::string(dark->png.begin(), dark->png.end()));
                return "/tmp/korva/" + light.file_name;
              },
              .screen_size = [this] { return screen; },
              .desktop_keeps_dark_picture = [this] { return dark_picture; },
          },
      .desktop_style = [this] { return style; },
      .today =
          [] {
            return daily::Date{2026, 12, 16};
          },
      .out = out,
      .err = err,
  };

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
  EXPECT_EQ(lines[0], "hills-fire\tColinas Fogo\tColinas\tFire\tClaro");
  // The catalogue's word "Âmbar" beside the palette's own name.
  EXPECT_EQ(lines[21], "hills-amber-d\tColinas Âmbar Escuro\tColinas\tArctic Winter\tEscuro");
  EXPECT_EQ(lines[167], "desert-blood-d\tDeserto Sangue Escuro\tDeserto\tBlood Moon\tEscuro");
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
      {{"daily", "--print"}, std::nullopt, "Onda\tCharcoal\t85075\tEscuro\n"},  // today: 2026-12-16
      {{"daily", "--print"}, desktop::Style::light, "Onda\tCharcoal\t85075\tClaro\n"},
      {{"daily", "--print"}, desktop::Style::dark, "Onda\tCharcoal\t85075\tEscuro\n"},
      {{"daily", "--date", "2027-01-01", "--print"},
       std::nullopt,
       "Deserto\tNeon Horizon\t89288\tEscuro\n"},
  };
  for (const Case& c : cases) {
    Fake fake;
    fake.style = c.style;
    EXPECT_EQ(fake.run(c.words), kExitSuccess);
    EXPECT_EQ(fake.out.str(), c.line);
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

}  // namespace
}  // namespace korva::cli
