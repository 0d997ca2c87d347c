// LXQt and LXDE: pcmanfm's desktop instance and what its profiles keep.
#include <gtest/gtest.h>

#include "picture_fixture.hpp"

namespace korva::desktop {
namespace {

// With no pcmanfm desktop to hand the picture to, `pcmanfm --set-wallpaper`
// would become one and never exit: it is not started at all, and the
// failure comes at once. A socket file left behind by an ended instance
// counts as none.
TEST_F(DesktopPicture, LxdeWithoutItsDesktopFailsAtOnce) {
  stand_ins_.add("pcmanfm", 0, "", "sleep 30");
  const Environment env = session_env(stand_ins_, {"XDG_CURRENT_DESKTOP", "LXDE"});
  const std::string socket = pcmanfm_socket_path(env);
  EXPECT_EQ(socket, temp_.path() + "/pcmanfm-socket--7");
  for (const bool stale_socket : {false, true}) {
    SCOPED_TRACE(stale_socket ? "stale socket file" : "no socket");
    if (stale_socket) {
      const ListeningSocket ended(socket);
    }
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = set_desktop_picture(picture_, env);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(outcome.applied);
    EXPECT_NE(outcome.error.find("nenhuma área de trabalho do pcmanfm está em execução neste "
                                 "display (ela atenderia em " +
                                 socket +
                                 "). Deixe o pcmanfm "
                                 "desenhar a área de trabalho (pcmanfm --desktop)"),
              std::string::npos)
        << outcome.error;
    EXPECT_TRUE(stand_ins_.calls().empty());
  }
}

TEST_F(DesktopPicture, PcmanfmSocketFollowsTheDisplayAndTheRuntimeFolder) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> variables;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {{{"DISPLAY", ":0"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
       "/run/user/1000/pcmanfm-socket--0"},
      {{{"DISPLAY", "host:12.0"}, {"XDG_RUNTIME_DIR", "/r"}}, "/r/pcmanfm-socket-host-12"},
      {{{"DISPLAY", ":1"}, {"HOME", "/home/ana"}}, "/home/ana/.cache/pcmanfm-socket--1"},
      {{{"DISPLAY", ":1"}, {"XDG_CACHE_HOME", "/c"}, {"HOME", "/h"}}, "/c/pcmanfm-socket--1"},
      {{{"XDG_RUNTIME_DIR", "/r"}}, "/r/pcmanfm-socket--0"},
  };
  for (const auto& c : cases) {
    Environment env;
    for (const auto& [name, value] : c.variables) env.set(name, value);
    EXPECT_EQ(pcmanfm_socket_path(env), c.expected);
  }
}

TEST(PcmanfmSettings, ValuesAreDecodedAsEachFormatWritesThem) {
  struct Case {
    const char* text;
    SettingsFormat format;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"[*]\nwallpaper_mode=crop\nwallpaper=/tmp/a\\sb\\\\c.png\n",
       SettingsFormat::keyfile,
       {"/tmp/a b\\c.png"}},
      {"[Desktop]\r\nWallpaper=\"/tmp/\\\"x\\\" \xE1rea/\\x65e5.png\"\r\nWallpaperMode=none\r\n",
       SettingsFormat::qsettings,
       {"/tmp/\"x\" \xC3\xA1rea/\xE6\x97\xA5.png"}},
      {"[A]\nwallpaper=/one\n[B]\nwallpaper = /two\nwallpapers=/no\n",
       SettingsFormat::keyfile,
       {"/one", "/two"}},
  };
  for (const auto& c : cases) {
    const std::string key = c.format == SettingsFormat::keyfile ? "wallpaper" : "Wallpaper";
    EXPECT_EQ(settings_values(c.text, key, c.format), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace korva::desktop
