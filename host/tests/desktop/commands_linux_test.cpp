// The two commands as a Linux build runs them: set_wallpaper through the
// running desktop's tool (stand-ins first on PATH), save_wallpaper into the
// XDG Downloads folder. Each call runs in a forked child, which may change its
// own environment freely.
#include <gtest/gtest.h>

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
                                            {"TMPDIR", tmp()},
                                            {"HOME", home()},
                                            {"XDG_CURRENT_DESKTOP", "MATE"},
                                            {"KORVA_STAND_IN_LOG", stand_ins_.log()}});
  const std::string path = tmp() + "/korva/korva-custom-7.png";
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
      {{"PATH", stand_ins_.bin()}, {"TMPDIR", tmp()}, {"XDG_CURRENT_DESKTOP", "XFCE"}});
  const std::string path = tmp() + "/korva/korva-custom-7.png";
  EXPECT_EQ(
      answer,
      "reject Não foi possível definir o papel de parede no XFCE: o programa xfconf-query não "
      "foi encontrado no PATH. Instale-o (pacote Debian xfconf) e tente de novo. A imagem "
      "está salva em " +
          path + ".");
  EXPECT_EQ(read_file(path), "\x89PNG");
  EXPECT_EQ(folder_entries(tmp() + "/korva"), std::vector<std::string>{"korva-custom-7.png"});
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
        const toolbox::Status status = commands::platform_desktop_picture_setter()(picture);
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
      call_in_child("set_wallpaper", kPicture, {{"PATH", stand_ins_.bin()}, {"TMPDIR", odd}});
  EXPECT_NE(answer.find("nenhum desktop compatível foi detectado"), std::string::npos) << answer;
  EXPECT_NE(answer.find(tmp() + "/caf\xEF\xBF\xBD/korva/korva-custom-7.png"), std::string::npos)
      << answer;
  EXPECT_EQ(answer.find('\xE9'), std::string::npos);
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
