// What each desktop family says it shows: the files its settings name, read
// with its own tool (stand-ins that keep what they were given, prepared here
// as the desktop would have left them), for the tidying of Korva's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "desktop/families.hpp"
#include "picture_fixture.hpp"

namespace korva::desktop {
namespace {

using Names = std::vector<std::string>;
using testing::write_file;

// The two pictures each desktop below names: another monitor's or style's
// one beside this one, in the awkward folder.
struct Named {
  std::string first;
  std::string second;
};

class ShownPictures : public DesktopPicture {
 protected:
  [[nodiscard]] Named pictures() const {
    return {folder_ + "/.korva-a.0123456789abcdef.png", folder_ + "/korva-b it's.png"};
  }
  [[nodiscard]] std::string store(const std::string& name) const {
    return stand_ins_.log() + "/../" + name;
  }
};

TEST_F(ShownPictures, EachFamilyNamesEveryPictureItsSettingsHold) {
  const Named named = pictures();
  struct Case {
    const char* desktop;
    // Makes the stand-ins hold both pictures as that desktop keeps them.
    std::function<void()> prepare;
    Names expected;
  };
  const Case cases[] = {
      {"GNOME",
       [&] {
         stand_ins_.add_gsettings(std::string(kGnomeKeys));
         std::filesystem::create_directories(store("gsettings"));
         write_file(store("gsettings/org.gnome.desktop.background.picture-uri"),
                    quoted(file_uri(named.first)));
         write_file(store("gsettings/org.gnome.desktop.background.picture-uri-dark"),
                    quoted(file_uri(named.second)));
       },
       {named.first, named.second}},
      {"GNOME",  // before GNOME 42: no dark-style key to read
       [&] {
         stand_ins_.add_gsettings("picture-options\npicture-uri\n");
         std::filesystem::create_directories(store("gsettings"));
         write_file(store("gsettings/org.gnome.desktop.background.picture-uri"),
                    quoted(file_uri(named.first)));
       },
       {named.first}},
      {"X-Cinnamon",
       [&] {
         stand_ins_.add_gsettings("");
         std::filesystem::create_directories(store("gsettings"));
         write_file(store("gsettings/org.cinnamon.desktop.background.picture-uri"),
                    quoted(file_uri(named.first)));
       },
       {named.first}},
      {"MATE",
       [&] {
         stand_ins_.add_gsettings("");
         std::filesystem::create_directories(store("gsettings"));
         write_file(store("gsettings/org.mate.background.picture-filename"), quoted(named.second));
       },
       {named.second}},
      {"XFCE",  // two monitors, one of them also on a second workspace
       [&] {
         const std::string a = "/backdrop/screen0/monitorHDMI-1/workspace0/last-image";
         const std::string b = "/backdrop/screen0/monitorDP-2/workspace0/last-image";
         const std::string c = "/backdrop/screen0/monitorDP-2/workspace1/last-image";
         stand_ins_.add_xfconf(a + "\n" + b + "\n" + c + "\n/backdrop/screen0/monitorDP-2/"
                                                         "workspace0/image-style\n");
         std::filesystem::create_directories(store("xfconf"));
         auto keep = [&](std::string property, const std::string& value) {
           std::replace(property.begin(), property.end(), '/', '_');
           write_file(store("xfconf/" + property), value);
         };
         keep(a, named.first);
         keep(b, named.second);
         keep(c, named.second);
       },
       {named.first, named.second, named.second}},
      {"KDE",
       [&] {
         stand_ins_.add_plasma();
         write_file(store("plasma"), file_uri(named.first));
       },
       {named.first}},
      {"LXQt",  // two profiles, each written by the tool as Qt writes it
       [&] {
         stand_ins_.add_pcmanfm_qt();
         const Environment env = session_env(stand_ins_, {"XDG_CURRENT_DESKTOP", "LXQt"});
         const std::string profiles = temp_.path() + "/config/pcmanfm-qt";
         for (const std::string& picture : {named.first, named.second}) {
           if (std::filesystem::exists(profiles + "/lxqt"))
             std::filesystem::rename(profiles + "/lxqt", profiles + "/other");
           ASSERT_TRUE(run_program({"pcmanfm-qt", "--set-wallpaper", picture}, env,
                                   Output::discard)
                           .succeeded());
         }
       },
       {named.second, named.first}},
      {"LXDE",
       [&] {
         const std::string dir = temp_.path() + "/config/pcmanfm/LXDE";
         std::filesystem::create_directories(dir);
         write_file(dir + "/desktop-items-0.conf", "[*]\nwallpaper=" + named.first + "\n");
         write_file(dir + "/desktop-items-1.conf", "[*]\nwallpaper=" + named.second + "\n");
       },
       {named.first, named.second}},
      {"",  // another X11 session: feh's script for the next login
       [&] {
         std::string quoted_path = "'";
         for (const char c : named.second) quoted_path += c == '\'' ? "'\\''" : std::string(1, c);
         write_file(temp_.path() + "/.fehbg",
                    "#!/bin/sh\nfeh --no-fehbg --bg-fill " + quoted_path + "'\n");
       },
       {named.second}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktop);
    c.prepare();
    const Environment env = session_env(stand_ins_, {"XDG_CURRENT_DESKTOP", c.desktop});
    auto shown = shown_pictures(env, false);
    ASSERT_TRUE(shown.has_value());
    // In no particular order: profiles are read as the folder lists them.
    Names expected = c.expected;
    std::sort(shown->begin(), shown->end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(*shown, expected);
    std::filesystem::remove_all(temp_.path() + "/config");
    std::filesystem::remove_all(store("gsettings"));
  }
}

// sway keeps no record; the swaybg of each output shows its picture.
TEST_F(ShownPictures, SwayNamesThePictureOfEveryOutputsSwaybg) {
  const Named named = pictures();
  const Environment env = session_env(stand_ins_, {"XDG_CURRENT_DESKTOP", "sway"});
  // One swaybg per output, as sway starts them (sleeping shells named so).
  for (const auto& [output, picture] :
       {std::pair{"HEADLESS-1", named.first}, std::pair{"HEADLESS-2", named.second}}) {
    const std::string command =
        "setsid /bin/bash -c 'exec -a swaybg /bin/sh -c \"sleep 3; :\" sh -o \"$1\" -i \"$2\"' "
        "sh " + testing::shell_quote(output) + " " + testing::shell_quote(picture) +
        " </dev/null >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::optional<Names> shown;
  for (int attempt = 0; attempt < 100; ++attempt) {
    shown = shown_pictures(env, false);
    ASSERT_TRUE(shown.has_value());
    if (std::count(shown->begin(), shown->end(), named.second) > 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Other sessions' swaybg may show more; these two are among them.
  for (const std::string& picture : {named.first, named.second})
    EXPECT_NE(std::find(shown->begin(), shown->end(), picture), shown->end()) << picture;
}

TEST_F(ShownPictures, NothingWhenTheToolCannotTellAndNoneThroughThePortal) {
  // No gsettings at all, and one that fails: Korva cannot know, so it keeps everything.
  const Environment env = session_env(stand_ins_, {"XDG_CURRENT_DESKTOP", "GNOME"});
  EXPECT_FALSE(shown_pictures(env, false).has_value());
  stand_ins_.add("gsettings", 1);
  EXPECT_FALSE(shown_pictures(env, false).has_value());
  stand_ins_.add("xfconf-query", 1);
  EXPECT_FALSE(
      shown_pictures(session_env(stand_ins_, {"XDG_CURRENT_DESKTOP", "XFCE"}), false).has_value());
  // The portal keeps its own copy: none of Korva's files is named.
  EXPECT_EQ(shown_pictures(env, true), std::optional<Names>(Names{}));
  EXPECT_EQ(shown_pictures(stand_ins_.environment({{"XDG_CURRENT_DESKTOP", "Unheard-Of"}}), false),
            std::optional<Names>(Names{}));
}

TEST(FehbgPaths, UndoesTheShellQuoting) {
  struct Case {
    std::string script;
    Names paths;
  };
  const Case cases[] = {
      {"#!/bin/sh\nfeh --no-fehbg --bg-fill '/a/b.png' \n", {"/a/b.png"}},
      {"feh --bg-fill '/it'\\''s/x.png' '/two.png'", {"/it's/x.png", "/two.png"}},
      {"feh --bg-fill \"/a \\\"b\\\"/c.png\" /plain\\ space.png", {"/a \"b\"/c.png", "/plain space.png"}},
      {"# feh '/commented.png'\nfeh --bg-center relative.png", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(fehbg_paths(c.script), c.paths) << c.script;
}

}  // namespace
}  // namespace korva::desktop
