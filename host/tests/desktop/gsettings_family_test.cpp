// The GNOME family, Cinnamon and MATE through gsettings: stand-ins, and the
// real gsettings with and without a store to reach.
#include <gtest/gtest.h>

#include "picture_fixture.hpp"

namespace korva::desktop {
namespace {

TEST_F(DesktopPicture, GnomeFamilySetsBothUrisAndZoom) {
  stand_ins_.add_gsettings(std::string(kGnomeKeys));
  const auto outcome = set_desktop_picture(
      picture_, stand_ins_.environment({{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}));
  ASSERT_TRUE(outcome.applied) << outcome.error;
  expect_snapshot_of(outcome.shown_path, picture_);

  const Calls calls = changes(stand_ins_.calls());
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0],
            (std::vector<std::string>{"gsettings", "list-keys", "org.gnome.desktop.background"}));
  for (std::size_t i : {1u, 2u}) {
    ASSERT_EQ(calls[i].size(), 5u);
    EXPECT_EQ(calls[i][1], "set");
    EXPECT_EQ(calls[i][2], "org.gnome.desktop.background");
    EXPECT_EQ(uri_path(calls[i][4]), outcome.shown_path);
  }
  EXPECT_EQ(calls[1][3], "picture-uri");
  EXPECT_EQ(calls[2][3], "picture-uri-dark");
  EXPECT_EQ(calls[1][4], calls[2][4]);
  EXPECT_EQ(calls[3], (std::vector<std::string>{"gsettings", "set", "org.gnome.desktop.background",
                                                "picture-options", "'zoom'"}));
  // Each value was read back after it was set.
  const Calls all = stand_ins_.calls();
  ASSERT_EQ(all.size(), 7u);
  for (std::size_t i : {2u, 4u, 6u}) {
    EXPECT_EQ(all[i][1], "get");
    EXPECT_EQ(all[i][3], all[i - 1][3]);
  }
}

TEST_F(DesktopPicture, GnomeWithoutTheDarkKeySetsOnlyPictureUri) {
  stand_ins_.add_gsettings("picture-options\npicture-uri\nprimary-color\n");
  const auto outcome =
      set_desktop_picture(picture_, stand_ins_.environment({{"XDG_CURRENT_DESKTOP", "GNOME"}}));
  ASSERT_TRUE(outcome.applied) << outcome.error;
  const Calls calls = changes(stand_ins_.calls());
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1][3], "picture-uri");
  EXPECT_EQ(calls[2][3], "picture-options");
}

// A light and a dark picture: the GNOME family with picture-uri-dark shows
// each in its style; a changed dark picture under its name shows too.
TEST_F(DesktopPicture, GnomePairSetsEachStylesPicture) {
  stand_ins_.add_gsettings(std::string(kGnomeKeys));
  const Environment env = stand_ins_.environment({{"XDG_CURRENT_DESKTOP", "GNOME"}});
  const std::string dark = folder_ + "/korva-custom-7-d.png";
  replace_file(dark, "dark picture");
  const PictureFiles files{picture_, dark};

  const auto first = set_desktop_picture(files, env);
  ASSERT_TRUE(first.applied) << first.error;
  expect_snapshot_of(first.shown_path, picture_);
  expect_snapshot_of(first.shown_dark_path, dark);
  const Calls calls = changes(stand_ins_.calls());
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1][3], "picture-uri");
  EXPECT_EQ(uri_path(calls[1][4]), first.shown_path);
  EXPECT_EQ(calls[2][3], "picture-uri-dark");
  EXPECT_EQ(uri_path(calls[2][4]), first.shown_dark_path);

  replace_file(dark, "another dark picture");
  const auto second = set_desktop_picture(files, env);
  ASSERT_TRUE(second.applied) << second.error;
  EXPECT_EQ(second.shown_path, first.shown_path);
  EXPECT_NE(second.shown_dark_path, first.shown_dark_path);
  EXPECT_EQ(read_file(second.shown_dark_path), "another dark picture");
  // The first dark snapshot stays until set_wallpaper tidies the folder.
  EXPECT_EQ(read_file(first.shown_dark_path), "dark picture");
}

// Where the desktop keeps one picture, the dark one is not used: the light
// one is set as without it, and no snapshot of the dark one is made.
TEST_F(DesktopPicture, DarkPictureIsIgnoredWhereTheDesktopKeepsOnePicture) {
  const std::string dark = folder_ + "/korva-custom-7-d.png";
  replace_file(dark, "dark picture");
  struct Case {
    const char* label;
    std::pair<const std::string, std::string> variable;
    std::function<void(StandIns&)> install;
  };
  const std::vector<Case> cases = {
      {"GNOME 41",
       {"XDG_CURRENT_DESKTOP", "GNOME"},
       [](StandIns& s) { s.add_gsettings("picture-options\npicture-uri\n"); }},
      {"KDE Plasma", {"XDG_CURRENT_DESKTOP", "KDE"}, [](StandIns& s) { s.add_plasma(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    StandIns stand_ins;
    c.install(stand_ins);
    const auto outcome =
        set_desktop_picture(PictureFiles{picture_, dark}, stand_ins.environment({c.variable}));
    ASSERT_TRUE(outcome.applied) << outcome.error;
    EXPECT_EQ(outcome.shown_dark_path, "");
    for (const auto& call : stand_ins.calls()) {
      for (const auto& word : call) EXPECT_EQ(word.find("-d."), std::string::npos) << word;
    }
    for (const auto& name : folder_entries(folder_)) {
      EXPECT_FALSE(name.starts_with(".korva-custom-7-d.")) << name;
    }
  }
}

TEST_F(DesktopPicture, KeepsDarkStylePictureOnlyWhereTheSchemaHasTheKey) {
  struct Case {
    const char* label;
    std::pair<const std::string, std::string> variable;
    int exit_code;
    std::string keys;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"GNOME 42 and later",
       {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"},
       0,
       std::string(kGnomeKeys),
       true},
      {"GNOME 41",
       {"XDG_CURRENT_DESKTOP", "GNOME"},
       0,
       "picture-uri\npicture-uri-darkness\n",
       false},
      {"schema missing", {"XDG_CURRENT_DESKTOP", "GNOME"}, 1, "", false},
      {"not the GNOME family", {"XDG_CURRENT_DESKTOP", "XFCE"}, 0, std::string(kGnomeKeys), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    StandIns stand_ins;
    stand_ins.add("gsettings", c.exit_code, c.keys);
    EXPECT_EQ(keeps_dark_style_picture(stand_ins.environment({c.variable})), c.expected);
  }
}

// GLib's gsettings with no session bus to reach dconf through: it exits 0
// and stores nothing. That is a failure, with a text that says so.
TEST_F(DesktopPicture, RealGsettingsWithoutASessionBusIsAFailure) {
  Environment env{{"PATH", "/usr/bin:/bin"},
                  {"XDG_CURRENT_DESKTOP", "GNOME"},
                  {"HOME", temp_.path()},
                  {"XDG_CONFIG_HOME", temp_.path() + "/config"},
                  {"XDG_RUNTIME_DIR", temp_.path()},
                  {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + temp_.path() + "/no-bus"}};
  if (!find_program("gsettings", env)) GTEST_SKIP() << "gsettings is not installed";
  const auto outcome = set_desktop_picture(picture_, env);
  EXPECT_FALSE(outcome.applied);
  EXPECT_NE(outcome.error.find("terminou sem erro, mas o valor não ficou guardado (`gsettings get "
                               "org.gnome.desktop.background picture-uri` devolve \"'"),
            std::string::npos)
      << outcome.error;
  EXPECT_NE(outcome.error.find("O gsettings guarda a configuração pelo barramento de mensagens da "
                               "sessão (D-Bus): inicie o Korva de dentro da sessão do desktop."),
            std::string::npos)
      << outcome.error;
}

// The real gsettings, with GLib's keyfile back end in a temporary folder: the
// stored URI is one that GLib's own file lookup (gio) resolves to the picture.
TEST_F(DesktopPicture, RealGsettingsStoresAUriThatGioResolves) {
  Environment env{{"PATH", "/usr/bin:/bin"},        {"XDG_CURRENT_DESKTOP", "GNOME"},
                  {"GSETTINGS_BACKEND", "keyfile"}, {"XDG_CONFIG_HOME", temp_.path() + "/config"},
                  {"HOME", temp_.path()},           {"LANG", "C.UTF-8"}};
  if (!find_program("gsettings", env) || !find_program("gio", env)) {
    GTEST_SKIP() << "gsettings or gio is not installed";
  }
  const auto outcome = set_desktop_picture(picture_, env);
  ASSERT_TRUE(outcome.applied) << outcome.error;

  const auto get = [&](const char* key) {
    return run_program({"gsettings", "get", "org.gnome.desktop.background", key}, env,
                       Output::capture)
        .output;
  };
  const std::string uri = get("picture-uri");
  EXPECT_EQ(uri, get("picture-uri-dark"));
  EXPECT_EQ(get("picture-options"), "'zoom'\n");
  ASSERT_TRUE(uri.starts_with("'file:///") && uri.ends_with("'\n")) << uri;
  const ProgramResult info =
      run_program({"gio", "info", uri.substr(1, uri.size() - 3)}, env, Output::capture);
  ASSERT_TRUE(info.succeeded()) << describe_outcome(info);
  EXPECT_NE(info.output.find("local path: " + outcome.shown_path + "\n"), std::string::npos)
      << info.output;
}

// The same store with a light and a dark picture: each key names its own.
TEST_F(DesktopPicture, RealGsettingsKeepsAPictureForEachStyle) {
  Environment env{{"PATH", "/usr/bin:/bin"},
                  {"XDG_CURRENT_DESKTOP", "GNOME"},
                  {"GSETTINGS_BACKEND", "keyfile"},
                  {"XDG_CONFIG_HOME", temp_.path() + "/config"},
                  {"HOME", temp_.path()}};
  if (!find_program("gsettings", env)) GTEST_SKIP() << "gsettings is not installed";
  ASSERT_TRUE(keeps_dark_style_picture(env)) << "Debian 12's schema has picture-uri-dark";
  const std::string dark = folder_ + "/korva-custom-7-d.png";
  replace_file(dark, "dark picture");
  const auto outcome = set_desktop_picture(PictureFiles{picture_, dark}, env);
  ASSERT_TRUE(outcome.applied) << outcome.error;
  const auto get = [&](const char* key) {
    return run_program({"gsettings", "get", "org.gnome.desktop.background", key}, env,
                       Output::capture)
        .output;
  };
  EXPECT_EQ(get("picture-uri"), quoted(file_uri(outcome.shown_path)) + "\n");
  EXPECT_EQ(get("picture-uri-dark"), quoted(file_uri(outcome.shown_dark_path)) + "\n");
  EXPECT_EQ(read_file(outcome.shown_dark_path), "dark picture");
}

}  // namespace
}  // namespace korva::desktop
