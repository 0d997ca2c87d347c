// The handler as the bridge sees it, and real save_wallpaper runs in a temporary HOME.
#include "commands/dispatch.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>

#include "support/child.hpp"
#include "support/files.hpp"
#include "support/recording_reply.hpp"
#include "support/temp_folder.hpp"

namespace korva::commands {
using toolbox::Failure;
using toolbox::Status;
using toolbox::success;

namespace {

using testing::in_child;
using testing::read_file;
using testing::set_env;

Status never_called(const DesktopPicture&) { return Failure{"the setter must not run"}; }

TEST(CommandHandler, TakesOnlyItsNamesExactly) {
  for (const std::string& name : std::vector<std::string>{
           "Save_wallpaper", "SET_WALLPAPER", "save_wallpaper ", " set_wallpaper", "save", "",
           "Screen_info", "screen-info", "show_download ", "showDownload", "Kept", "kept ",
           "favourites", "Favourite", std::string("save_wallpaper\0", 15),
           "plugin:window|start_dragging"}) {
    bridge::Invocation call{name, "{}"};
    testing::RecordingReply reply;
    EXPECT_FALSE(handle(call, reply, never_called)) << name;
    EXPECT_TRUE(reply.answers.empty()) << name;
  }
}

TEST(CommandHandler, AnswersATakenCallExactlyOnce) {
  struct Case {
    std::string command;
    std::string args;
    std::string answer;
  };
  const Case cases[] = {
      {"save_wallpaper", "{}",
       "reject invalid args `bytes` for command `save_wallpaper`: command save_wallpaper missing "
       "required key bytes"},
      {"set_wallpaper", "{}",
       "reject invalid args `bytes` for command `set_wallpaper`: command set_wallpaper missing "
       "required key bytes"},
      {"set_wallpaper", R"({"bytes":[256],"filename":"a.png"})",
       "reject invalid args `bytes` for command `set_wallpaper`: expected an integer from 0 to 255 "
       "at element 0, "
       "found the number 256"},
      {"save_wallpaper", R"({"bytes":[1],"filename":"../a.png"})",
       R"(reject nome de arquivo inválido "../a.png": contém "/")"},
  };
  for (const auto& [command, args, answer] : cases) {
    bridge::Invocation call{command, args};
    testing::RecordingReply reply;
    EXPECT_TRUE(handle(call, reply, never_called));
    EXPECT_EQ(reply.only(), answer);
  }
}

TEST(CommandHandler, RepliesThePlainPathAndFailsWithTheSetterText) {
  korva::testing::TempFolder scratch;
  const std::string tmp = scratch / "say \"hi\"";
  testing::make_folder(tmp);
  const std::string result = in_child([&] {
    set_env("XDG_DATA_HOME", tmp.c_str());
    std::string seen;
    auto record = [&](const DesktopPicture& picture) {
      seen = picture.path + "|" + picture.path_text;
      return success();
    };
    bridge::Invocation call{"set_wallpaper", R"({"bytes":[1,2],"filename":"a.png"})"};
    testing::RecordingReply applied;
    handle(call, applied, record);
    bridge::Invocation again{"set_wallpaper", R"({"bytes":[1,2],"filename":"a.png"})"};
    testing::RecordingReply failed;
    handle(again, failed, [](const DesktopPicture&) { return Status(Failure{"no desktop"}); });
    return applied.only() + "\n" + seen + "\n" + failed.only();
  });
  const std::string path = tmp + "/korva/wallpapers/a.png";
  EXPECT_EQ(result, "resolve " + bridge::json_quote(path) + "\n" + path + "|" + path +
                        "\nreject no desktop");
  EXPECT_EQ(read_file(path), "\x01\x02");
}

TEST(CommandHandler, SetWallpaperWritesTheDarkPictureBesideTheLightOne) {
  korva::testing::TempFolder scratch;
  struct Case {
    std::string args;
    std::string answer;  // "" for the light file's path
    std::string seen;    // what the setter was handed: light path | dark path
  };
  const std::string folder = scratch / "korva/wallpapers";
  const Case cases[] = {
      {R"({"bytes":[1],"filename":"a.png","darkBytes":[2,3],"darkFilename":"a-d.png"})", "",
       folder + "/a.png|" + folder + "/a-d.png"},
      {R"({"bytes":[4],"filename":"b.png"})", "", folder + "/b.png|"},
      // Refused before anything is written or a folder made.
      {R"({"bytes":[1],"filename":"c.png","darkBytes":[2],"darkFilename":"../c-d.png"})",
       R"(reject nome de arquivo inválido "../c-d.png": contém "/")", "not called"},
      {R"({"bytes":[1],"filename":"c.png","darkBytes":[2],"darkFilename":"c.png"})",
       "reject A versão escura precisa de um nome de arquivo diferente do da clara: c.png",
       "not called"},
      {R"({"bytes":[1],"filename":"c.png","darkFilename":"c-d.png"})",
       "reject invalid args `darkBytes` for command `set_wallpaper`: command set_wallpaper missing "
       "required key darkBytes",
       "not called"},
  };
  for (const auto& c : cases) {
    const std::string result = in_child([&] {
      set_env("XDG_DATA_HOME", scratch.path().c_str());
      std::string seen = "not called";
      auto record = [&](const DesktopPicture& picture) {
        seen = picture.path + "|" + picture.dark_path;
        return success();
      };
      bridge::Invocation call{"set_wallpaper", c.args};
      testing::RecordingReply reply;
      handle(call, reply, record);
      return reply.only() + "\n" + seen;
    });
    const std::string light = c.seen.substr(0, c.seen.find('|'));
    EXPECT_EQ(result, (c.answer.empty() ? "resolve " + bridge::json_quote(light) : c.answer) +
                          "\n" + c.seen)
        << c.args;
    if (c.answer.empty()) continue;
    EXPECT_FALSE(testing::exists(folder + "/c.png")) << c.args;
  }
  EXPECT_EQ(read_file(folder + "/a.png"), "\x01");
  EXPECT_EQ(read_file(folder + "/a-d.png"), "\x02\x03");
  EXPECT_EQ(testing::folder_entries(folder),
            (std::vector<std::string>{".lock", "a-d.png", "a.png", "b.png"}));
}

// The pictures a call will take, claimed where it arrives: only the commands
// that take pictures, set_wallpaper's dark one too, names that decode.
TEST(CommandHandler, NamesThePicturesACallWillTake) {
  struct Case {
    std::string command;
    std::string args;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"save_wallpaper", R"({"picture":"a","filename":"a.png"})", {"a"}},
      {"save_wallpaper", R"({"picture":"a","darkPicture":"b"})", {"a"}},
      {"set_wallpaper", R"({"picture":"a","darkPicture":"b"})", {"a", "b"}},
      {"set_wallpaper", R"({"darkPicture":"b"})", {"b"}},
      {"set_wallpaper", R"({"bytes":[1],"filename":"a.png"})", {}},
      {"set_wallpaper", R"({"picture":7})", {}},
      {"set_wallpaper", "not json", {}},
      {"show_download", R"({"picture":"a"})", {}},
  };
  for (const Case& c : cases) {
    bridge::Invocation call{c.command, c.args};
    EXPECT_EQ(pictures_named(call), c.names) << c.command << " " << c.args;
  }
}

// What the window says of an answer its page never heard.
TEST(CommandHandler, SaysWhatBecameOfACallWhosePageIsGone) {
  struct Case {
    std::string command;
    bool resolved;
    std::string answer;
    std::optional<std::string> said;
  };
  const Case cases[] = {
      {"save_wallpaper", true, R"("/home/a/Downloads/korva-x.png")",
       "O download foi salvo em /home/a/Downloads/korva-x.png."},
      {"set_wallpaper", true, R"("/tmp/korva/korva-x \"1\".png")",
       R"(O papel de parede foi definido: /tmp/korva/korva-x "1".png.)"},
      {"set_wallpaper", false, "Não foi possível definir o papel de parede: x",
       "Não foi possível definir o papel de parede: x"},
      {"fixture_report", false, "no", "no"},
      {"screen_info", true, R"({"monitor":null})", std::nullopt},
      {"show_download", true, "null", std::nullopt},
      {"save_wallpaper", true, "not json", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(unheard_answer(c.command, c.resolved, c.answer), c.said) << c.answer;
}

TEST(ScreenInfo, TellsTheMonitorAndTheDesktopsStyles) {
  struct Case {
    std::optional<toolbox::PixelSize> monitor;
    bool dark;
    std::string answer;
  };
  const Case cases[] = {
      {toolbox::PixelSize{2560, 1080}, true,
       R"(resolve {"monitor":{"width":2560,"height":1080},"darkStylePicture":true})"},
      {toolbox::PixelSize{7680, 4320}, false,
       R"(resolve {"monitor":{"width":7680,"height":4320},"darkStylePicture":false})"},
      {std::nullopt, false, R"(resolve {"monitor":null,"darkStylePicture":false})"},
  };
  for (const auto& c : cases) {
    Platform platform{road_with_setter(never_called), [&] { return c.monitor; },
                      [&] { return c.dark; }, nullptr};
    for (const std::string args : {"{}", "", "[1]"}) {  // it takes no arguments
      bridge::Invocation call{"screen_info", args};
      testing::RecordingReply reply;
      EXPECT_TRUE(handle(call, reply, platform));
      EXPECT_EQ(reply.only(), c.answer);
    }
  }
}

// show_download with HOME at `home`: what the page is answered, and what the
// file manager was asked to show.
std::string show(const std::string& home, const std::string& args,
                 const std::string& failure = "") {
  return in_child([&] {
    set_env("HOME", home.c_str());
    set_env("XDG_CONFIG_HOME", nullptr);
    std::string shown = "nothing shown";
    Platform platform{road_with_setter(never_called), nullptr, nullptr,
                      [&](const std::string& path) -> Status {
                        shown = "shown " + path;
                        if (!failure.empty()) return Failure{failure};
                        return success();
                      }};
    bridge::Invocation call{"show_download", args};
    testing::RecordingReply reply;
    handle(call, reply, platform);
    return reply.only() + "\n" + shown;
  });
}

std::string path_args(const std::string& path) {
  return R"({"path":)" + bridge::json_quote(path) + "}";
}

TEST(ShowDownload, ShowsOnlyFilesDirectlyInsideTheDownloadsFolder) {
  korva::testing::TempFolder scratch;
  const std::string downloads = scratch / "Downloads";
  testing::make_folder(downloads);
  testing::make_folder(downloads + "/sub");
  testing::write_file(downloads + "/korva-a (1).png", "PNG");
  testing::write_file(downloads + "/sub/b.png", "PNG");
  testing::write_file(scratch / "secret.txt", "secret");
  ASSERT_EQ(symlink((scratch / "secret.txt").c_str(), (downloads + "/link.png").c_str()), 0);
  ASSERT_EQ(symlink(scratch.path().c_str(), (scratch / "home-link").c_str()), 0);
  const std::string refused = "reject Só arquivos da pasta de Downloads podem ser mostrados: ";
  const std::pair<std::string, std::string> cases[] = {
      {downloads + "/korva-a (1).png", "resolve null\nshown " + downloads + "/korva-a (1).png"},
      {downloads + "/sub/../korva-a (1).png",
       "resolve null\nshown " + downloads + "/korva-a (1).png"},
      {scratch / "secret.txt", refused + scratch.path() + "/secret.txt\nnothing shown"},
      {downloads + "/link.png", refused + downloads + "/link.png\nnothing shown"},
      {downloads + "/sub/b.png", refused + downloads + "/sub/b.png\nnothing shown"},
      {downloads + "/sub", refused + downloads + "/sub\nnothing shown"},
      {downloads, refused + downloads + "\nnothing shown"},
      {"/", refused + "/\nnothing shown"},
      {downloads + "/missing.png", "reject No such file or directory (os error 2)\nnothing shown"},
  };
  for (const auto& [path, answer] : cases)
    EXPECT_EQ(show(scratch.path(), path_args(path)), answer) << path;

  // Downloads reached through a link: the file is shown under the folder's own path.
  EXPECT_EQ(show(scratch / "home-link", path_args(downloads + "/korva-a (1).png")),
            "resolve null\nshown " + scratch.path() + "/home-link/Downloads/korva-a (1).png");
  // The file manager's failure is the answer.
  EXPECT_EQ(show(scratch.path(), path_args(downloads + "/korva-a (1).png"), "no file manager"),
            "reject no file manager\nshown " + downloads + "/korva-a (1).png");
}

TEST(ShowDownload, RefusesArgumentsThatAreNotAPath) {
  korva::testing::TempFolder scratch;
  const std::string prefix = "reject invalid args `path` for command `show_download`: ";
  const std::pair<std::string, std::string> cases[] = {
      {"{}", prefix + "command show_download missing required key path\nnothing shown"},
      {R"({"path":7})", prefix + "expected a string, found the number 7\nnothing shown"},
      {"[1]", prefix + "the arguments are not a JSON object: found an array\nnothing shown"},
  };
  for (const auto& [args, answer] : cases) EXPECT_EQ(show(scratch.path(), args), answer) << args;
  // No Downloads folder at all: the system's text.
  EXPECT_EQ(show(scratch / "nowhere", path_args(scratch / "nowhere/Downloads/a.png")),
            "reject No such file or directory (os error 2)\nnothing shown");
}

// save_wallpaper with HOME set (to `home`, nullptr unsets) and the given umask.
std::string save(const char* home, const std::string& args, mode_t mask = 022) {
  return in_child([&] {
    set_env("HOME", home);
    set_env("XDG_CONFIG_HOME", nullptr);  // no user-dirs.dirs of the test runner's
    umask(mask);
    bridge::Invocation call{"save_wallpaper", args};
    testing::RecordingReply reply;
    handle(call, reply, never_called);
    return reply.only();
  });
}

TEST(SaveWallpaper, WritesIntoDownloadsAndRepliesThePath) {
  korva::testing::TempFolder scratch;
  testing::make_folder(scratch / "Downloads");
  const std::string path = scratch / "Downloads/korva-iphone.png";
  EXPECT_EQ(save(scratch.path().c_str(),
                 R"({"bytes":[137,80,78,71],"filename":"korva-iphone.png"})", 027),
            "resolve \"" + path + "\"");
  EXPECT_EQ(read_file(path), "\x89PNG");
  EXPECT_EQ(testing::permission_bits(path), 0640u);

  // Other bytes under the same name, with a trailing slash on HOME: a numbered
  // name, the first file untouched. The same bytes again: the file that holds them.
  const std::string numbered = scratch / "Downloads/korva-iphone (1).png";
  EXPECT_EQ(save((scratch.path() + "/").c_str(), R"({"bytes":[],"filename":"korva-iphone.png"})"),
            "resolve \"" + numbered + "\"");
  EXPECT_EQ(read_file(path), "\x89PNG");
  EXPECT_EQ(read_file(numbered), "");
  EXPECT_EQ(
      save(scratch.path().c_str(), R"({"bytes":[137,80,78,71],"filename":"korva-iphone.png"})"),
      "resolve \"" + path + "\"");
  EXPECT_EQ(save(scratch.path().c_str(), R"({"bytes":[],"filename":"korva-iphone.png"})"),
            "resolve \"" + numbered + "\"");
  EXPECT_EQ(testing::folder_entries(scratch / "Downloads"),
            (std::vector<std::string>{"korva-iphone (1).png", "korva-iphone.png"}));
}

TEST(SaveWallpaper, SaysWhenDownloadsIsMissing) {
  korva::testing::TempFolder scratch;
  EXPECT_EQ(save(scratch.path().c_str(), R"({"bytes":[1],"filename":"a.png"})"),
            "reject Não foi possível salvar \"a.png\" na pasta " + scratch.path() +
                "/Downloads: a pasta não existe. Erro do sistema: No such file or directory (os "
                "error 2)");
  EXPECT_TRUE(testing::folder_entries(scratch.path()).empty());  // Downloads is never created
}

TEST(SaveWallpaper, RefusesAFolderPartInTheName) {
  korva::testing::TempFolder scratch;
  testing::make_folder(scratch / "Downloads");
  for (const std::string& name :
       std::vector<std::string>{"../escape.png", "/tmp/abs.png", ".", ""}) {
    EXPECT_EQ(save(scratch.path().c_str(), R"({"bytes":[1],"filename":")" + name + "\"}")
                  .rfind("reject nome de arquivo inválido", 0),
              0u)
        << name;
  }
  EXPECT_EQ(testing::folder_entries(scratch.path()), std::vector<std::string>{"Downloads"});
  EXPECT_TRUE(testing::folder_entries(scratch / "Downloads").empty());
}

TEST(SaveWallpaper, RepliesThePathTextOfAHomeThatIsNotUtf8) {
  korva::testing::TempFolder scratch;
  const std::string home = scratch / "jos\xE9";
  testing::make_folder(home);
  testing::make_folder(home + "/Downloads");
  EXPECT_EQ(save(home.c_str(), R"({"bytes":[7],"filename":"a.png"})"),
            "resolve \"" + scratch.path() + "/jos\xEF\xBF\xBD/Downloads/a.png\"");
  EXPECT_EQ(read_file(home + "/Downloads/a.png"), "\x07");
}

TEST(SaveWallpaper, AFailedWriteKeepsTheEarlierFileWhole) {
  korva::testing::TempFolder scratch;
  testing::make_folder(scratch / "Downloads");
  const std::string earlier(2000, 'e');
  testing::write_file(scratch / "Downloads/a.png", earlier);
  std::string args = R"({"bytes":[)";
  for (int i = 0; i < 9000; ++i) args += i ? ",7" : "7";
  args += R"(],"filename":"a.png"})";
  const std::string answer = in_child([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    set_env("HOME", scratch.path().c_str());
    set_env("XDG_CONFIG_HOME", nullptr);
    bridge::Invocation call{"save_wallpaper", args};
    testing::RecordingReply reply;
    handle(call, reply, never_called);
    return reply.only();
  });
  EXPECT_EQ(
      answer,
      "reject Não foi possível salvar \"a.png\" na pasta " + scratch.path() +
          "/Downloads: o arquivo passaria do tamanho máximo permitido. Erro do sistema: File too "
          "large (os error 27)");
  EXPECT_EQ(read_file(scratch / "Downloads/a.png"), earlier);
  EXPECT_EQ(testing::folder_entries(scratch / "Downloads"), std::vector<std::string>{"a.png"});
}

}  // namespace
}  // namespace korva::commands
