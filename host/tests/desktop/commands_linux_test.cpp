// The two commands as a Linux build runs them: set_wallpaper through the
// running desktop's tool (stand-ins first on PATH), save_wallpaper into the
// XDG Downloads folder. Each call runs in a forked child, which may change its
// own environment freely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bridge/command_handler.hpp"
#include "commands/desktop_picture.hpp"
#include "commands/dispatch.hpp"
#include "support/child.hpp"
#include "support/recording_reply.hpp"
#include "support/stand_ins.hpp"

namespace korva::desktop {
namespace {

using testing::folder_entries;
using testing::read_file;
using testing::StandIns;
using testing::TempFolder;

using Variables = std::vector<std::pair<std::string, std::string>>;

// Runs `work` in a child whose environment is exactly `variables`; returns
// the text it returned.
std::string in_child(const Variables& variables, const std::function<std::string()>& work) {
  return testing::in_child([&] {
    ::clearenv();
    for (const auto& [name, value] : variables) testing::set_env(name.c_str(), value.c_str());
    return work();
  });
}

// Runs one call in a child whose environment is exactly `variables`.
std::string call_in_child(const std::string& command, const std::string& args,
                          const Variables& variables) {
  return in_child(variables, [&] {
    bridge::Invocation call{command, args};
    testing::RecordingReply reply;
    const bool taken = commands::handle(call, reply);
    return taken ? reply.only() : "<not taken>";
  });
}

constexpr const char* kPicture = R"({"bytes":[137,80,78,71],"filename":"korva-custom-7.png"})";

class LinuxCommands : public ::testing::Test {
 protected:
  std::string tmp() const { return temp_.path() + "/tmp"; }
  std::string data() const { return temp_.path() + "/data"; }
  std::string wallpapers() const { return data() + "/korva/wallpapers"; }
  std::string home() const { return temp_.path() + "/home"; }
  void SetUp() override {
    std::filesystem::create_directories(tmp());
    std::filesystem::create_directories(home() + "/.config");
  }
  TempFolder temp_;
  StandIns stand_ins_;
};

TEST_F(LinuxCommands, SetWallpaperAppliesThroughTheDesktopsToolAndRepliesThePath) {
  stand_ins_.add_gsettings("");
  const std::string answer = call_in_child("set_wallpaper", kPicture,
                                           {{"PATH", stand_ins_.bin()},
                                            {"XDG_DATA_HOME", data()},
                                            {"HOME", home()},
                                            {"XDG_CURRENT_DESKTOP", "MATE"},
                                            {"KORVA_STAND_IN_LOG", stand_ins_.log()}});
  const std::string path = wallpapers() + "/korva-custom-7.png";
  EXPECT_EQ(answer, "resolve \"" + path + "\"");
  EXPECT_EQ(read_file(path), "\x89PNG");
  const auto calls = testing::changes(stand_ins_.calls());
  ASSERT_EQ(calls.size(), 1u);
  const std::string literal = calls[0].at(4);  // '<path>', a GVariant string
  EXPECT_EQ(read_file(literal.substr(1, literal.size() - 2)), "\x89PNG");
}

TEST_F(LinuxCommands, SetWallpaperFailsWithTheDesktopsTextAndKeepsTheFile) {
  const std::string answer = call_in_child(
      "set_wallpaper", kPicture,
      {{"PATH", stand_ins_.bin()}, {"XDG_DATA_HOME", data()}, {"XDG_CURRENT_DESKTOP", "XFCE"}});
  const std::string path = wallpapers() + "/korva-custom-7.png";
  EXPECT_EQ(
      answer,
      "reject Não foi possível definir o papel de parede no XFCE: o programa xfconf-query não "
      "foi encontrado no PATH. Instale-o (pacote Debian xfconf) e tente de novo. A imagem "
      "está salva em " +
          path + ".");
  EXPECT_EQ(read_file(path), "\x89PNG");
  EXPECT_EQ(folder_entries(wallpapers()),
            (std::vector<std::string>{".lock", "korva-custom-7.png"}));
}

// The platform's setter hands a dark-style picture on to the desktop.
TEST_F(LinuxCommands, SetterPassesTheDarkPictureOn) {
  stand_ins_.add_gsettings("picture-options\npicture-uri\npicture-uri-dark\n");
  testing::write_file(tmp() + "/light.png", "light");
  testing::write_file(tmp() + "/dark.png", "dark");
  const std::string answer = in_child(
      {{"PATH", stand_ins_.bin()},
       {"XDG_CURRENT_DESKTOP", "GNOME"},
       {"KORVA_STAND_IN_LOG", stand_ins_.log()}},
      [&] {
        const commands::DesktopPicture picture{tmp() + "/light.png", tmp() + "/light.png",
                                               tmp() + "/dark.png"};
        const toolbox::Status status = commands::linux_picture_road().set(picture);
        return status.ok() ? std::string("ok") : status.error();
      });
  EXPECT_EQ(answer, "ok");
  const auto calls = testing::changes(stand_ins_.calls());
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[2][3], "picture-uri-dark");
  EXPECT_NE(calls[2][4].find("/.dark."), std::string::npos) << calls[2][4];
  EXPECT_EQ(calls[1][3], "picture-uri");
  EXPECT_NE(calls[1][4].find("/.light."), std::string::npos) << calls[1][4];
}

// Error texts travel as JSON strings: bytes that are not UTF-8 are replaced.
TEST_F(LinuxCommands, SetWallpaperErrorTextIsValidUtf8) {
  const std::string odd = tmp() + "/caf\xE9";
  std::filesystem::create_directories(odd);
  const std::string answer =
      call_in_child("set_wallpaper", kPicture, {{"PATH", stand_ins_.bin()}, {"XDG_DATA_HOME", odd}});
  EXPECT_NE(answer.find("nenhum desktop compatível foi detectado"), std::string::npos) << answer;
  EXPECT_NE(answer.find(tmp() + "/caf\xEF\xBF\xBD/korva/wallpapers/korva-custom-7.png"),
            std::string::npos)
      << answer;
  EXPECT_EQ(answer.find('\xE9'), std::string::npos);
}

// After each apply, Korva's pictures that the desktop's settings no longer
// name go, each desktop asked with its own tool; the user's own files stay.
TEST_F(LinuxCommands, OldPicturesGoOnceNoSettingNamesThem) {
  struct Case {
    const char* desktop;
    std::function<void(StandIns&)> add;
  };
  const Case cases[] = {
      {"GNOME", [](StandIns& s) { s.add_gsettings("picture-options\npicture-uri\npicture-uri-dark\n"); }},
      {"X-Cinnamon", [](StandIns& s) { s.add_gsettings(""); }},
      {"MATE", [](StandIns& s) { s.add_gsettings(""); }},
      {"XFCE",
       [](StandIns& s) {
         s.add_xfconf(
             "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
             "/backdrop/screen0/monitorDP-2/workspace0/last-image\n");
       }},
      {"KDE", [](StandIns& s) { s.add_plasma(); }},
      {"sway", [](StandIns& s) { s.add_swaymsg(); }},
      {"LXQt", [](StandIns& s) { s.add_pcmanfm_qt(); }},
      {"",  // X11: feh, which names the picture in ~/.fehbg
       [](StandIns& s) {
         s.add("feh", 0, "", R"(printf "feh --no-fehbg --bg-fill '%s'\n" "$2" > "$HOME/.fehbg")");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktop);
    StandIns stand_ins;
    c.add(stand_ins);
    TempFolder session;
    const std::string data = session.path() + "/data";
    const std::string folder = data + "/korva/wallpapers";
    std::filesystem::create_directories(folder);
    testing::write_file(folder + "/mine.txt", "the user's own");
    const Variables variables = {{"PATH", stand_ins.bin()},
                                 {"HOME", session.path()},
                                 {"XDG_DATA_HOME", data},
                                 {"XDG_CONFIG_HOME", session.path() + "/config"},
                                 {"DISPLAY", ":7"},
                                 {"XDG_CURRENT_DESKTOP", c.desktop},
                                 {"KORVA_STAND_IN_LOG", stand_ins.log()}};
    auto apply = [&](const std::string& name, int byte) {
      const std::string args =
          R"({"bytes":[137,80,78,71,)" + std::to_string(byte) + R"(],"filename":")" + name + "\"}";
      return call_in_child("set_wallpaper", args, variables);
    };
    // The snapshot of `name` in the folder, the file itself, and the user's file.
    auto left_with = [&](const std::string& name) {
      std::vector<std::string> entries = folder_entries(folder);
      const auto snapshot = std::find_if(entries.begin(), entries.end(), [&](const std::string& e) {
        return e.starts_with("." + name.substr(0, name.size() - 4) + ".");
      });
      EXPECT_NE(snapshot, entries.end());
      if (snapshot == entries.end()) return std::string();
      std::vector<std::string> expected = {".lock", *snapshot, name, "mine.txt"};
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(entries, expected);
      return *snapshot;
    };
    ASSERT_EQ(apply("korva-a.png", 1), "resolve \"" + folder + "/korva-a.png\"");
    left_with("korva-a.png");
    ASSERT_EQ(apply("korva-b.png", 2), "resolve \"" + folder + "/korva-b.png\"");
    const std::string first = left_with("korva-b.png");
    // A new picture under the same name: its earlier snapshot goes too.
    ASSERT_EQ(apply("korva-b.png", 3), "resolve \"" + folder + "/korva-b.png\"");
    const std::string second = left_with("korva-b.png");
    EXPECT_NE(first, second);
    EXPECT_EQ(read_file(folder + "/" + second), "\x89PNG\x03");
  }
}

TEST_F(LinuxCommands, SaveWallpaperWritesIntoTheXdgDownloadFolder) {
  std::filesystem::create_directories(home() + "/Transfer\xC3\xAAncias");
  testing::write_file(home() + "/.config/user-dirs.dirs",
                      "XDG_DOWNLOAD_DIR=\"$HOME/Transfer\xC3\xAAncias\"\n");
  const std::string answer =
      call_in_child("save_wallpaper", kPicture, {{"PATH", "/usr/bin:/bin"}, {"HOME", home()}});
  const std::string path = home() + "/Transfer\xC3\xAAncias/korva-custom-7.png";
  EXPECT_EQ(answer, "resolve \"" + path + "\"");
  EXPECT_EQ(read_file(path), "\x89PNG");
  EXPECT_FALSE(std::filesystem::exists(home() + "/Downloads"));
}

TEST_F(LinuxCommands, SaveWallpaperNeverCreatesTheXdgDownloadFolder) {
  const std::string config = temp_.path() + "/config";
  std::filesystem::create_directories(config);
  testing::write_file(config + "/user-dirs.dirs",
                      "XDG_DOWNLOAD_DIR=\"" + temp_.path() + "/missing/dl\"\n");
  const std::string answer =
      call_in_child("save_wallpaper", kPicture,
                    {{"PATH", "/usr/bin:/bin"}, {"HOME", home()}, {"XDG_CONFIG_HOME", config}});
  EXPECT_EQ(answer, "reject Não foi possível salvar \"korva-custom-7.png\" na pasta " +
                        temp_.path() +
                        "/missing/dl: a pasta não existe. Erro do sistema: No such file or "
                        "directory (os error 2)");
  EXPECT_FALSE(std::filesystem::exists(temp_.path() + "/missing"));
}

}  // namespace
}  // namespace korva::desktop
