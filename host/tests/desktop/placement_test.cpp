// Pictures for several monitors: what each desktop family can do with them,
// each family's way for a picture on each monitor and for one over the whole
// layout (stand-ins that keep what they are told), the placements a desktop
// cannot take, and tools that keep nothing.
#include "desktop/placement.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "picture_fixture.hpp"

namespace korva::desktop {
namespace {

using screens::Rect;
using screens::Spreading;
using testing::write_file;

const Rect kLandscape{0, 0, 2560, 1440};
const Rect kPortrait{2560, 0, 1080, 1920};

const std::string kXfceTwoMonitors =
    "/backdrop/screen0/monitorHDMI-1/workspace0/color-style\n"
    "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
    "/backdrop/screen0/monitorHDMI-1/workspace1/last-image\n"
    "/backdrop/screen0/monitorHDMI-10/workspace0/last-image\n"
    "/backdrop/screen0/monitorDP-2/workspace0/last-image\n"
    "/backdrop/screen0/monitor0/image-path\n";

Placement of_kind(Placement::Kind kind) {
  Placement placement;
  placement.kind = kind;
  return placement;
}

class Placements : public DesktopPicture {
 public:
  void SetUp() override {
    DesktopPicture::SetUp();
    left_ = folder_ + "/korva-wave-toxic-HDMI-1.png";
    right_ = folder_ + "/korva-wave-toxic-DP-2.png";
    dark_ = folder_ + "/korva-wave-toxic-d.png";
    replace_file(left_, "the landscape monitor's picture");
    replace_file(right_, "the portrait monitor's picture");
    replace_file(dark_, "the dark span");
  }

  [[nodiscard]] Placement each(const std::string& first, const std::string& second) const {
    Placement placement = of_kind(Placement::Kind::each);
    placement.monitors = {{first, kLandscape, left_, ""}, {second, kPortrait, right_, ""}};
    return placement;
  }
  [[nodiscard]] Placement span() const {
    Placement placement = of_kind(Placement::Kind::span);
    placement.light = picture_;
    placement.dark = dark_;
    return placement;
  }

  std::string left_, right_, dark_;
};

// A family, a placement, the stand-ins and what they are expected to be called with.
struct WayCase {
  const char* label;
  std::pair<const std::string, std::string> variable;
  std::function<void(StandIns&)> install;
  std::function<Placement(const Placements&)> placement;
  // The changes, given what the outcome says each monitor (or the span) shows.
  std::function<Calls(const PictureOutcome&)> expected;
};

TEST_F(Placements, EachFamilyGivesEveryMonitorItsPicture) {
  const std::string backdrop = "/backdrop/screen0/";
  const WayCase cases[] = {
      {"sway, each",
       {"SWAYSOCK", "/run/user/1000/sway-ipc.sock"},
       [](StandIns& s) {
         s.add_swaymsg(false, {"HDMI-1", "DP-2"});
       },
       [](const Placements& t) { return t.each("HDMI-1", "DP-2"); },
       [](const PictureOutcome& o) {
         return Calls{
             {"swaymsg", "output", "HDMI-1", "bg", sway_path_word(o.shown_monitor_paths[0]),
              "fill"},
             {"swaymsg", "output", "DP-2", "bg", sway_path_word(o.shown_monitor_paths[1]), "fill"}};
       }},
      {"XFCE, each: every workspace of each monitor, and no other monitor's",
       {"XDG_CURRENT_DESKTOP", "XFCE"},
       [](StandIns& s) { s.add_xfconf(kXfceTwoMonitors); },
       [](const Placements& t) { return t.each("HDMI-1", "DP-2"); },
       [&](const PictureOutcome& o) {
         const Calls set = {
             {"xfconf-query", "-c", "xfce4-desktop", "-p", "/backdrop", "-l"},
             {"xfconf-query", "-c", "xfce4-desktop", "-p",
              backdrop + "monitorHDMI-1/workspace0/last-image", "-s", o.shown_monitor_paths[0]},
             {"xfconf-query", "-c", "xfce4-desktop", "-p",
              backdrop + "monitorHDMI-1/workspace1/last-image", "-s", o.shown_monitor_paths[0]},
             {"xfconf-query", "-c", "xfce4-desktop", "-p",
              backdrop + "monitorDP-2/workspace0/last-image", "-s", o.shown_monitor_paths[1]}};
         return set;
       }},
      {"feh, each: one file per Xinerama head, in order",
       {"DISPLAY", ":0"},
       [](StandIns& s) { s.add("feh"); },
       [](const Placements& t) { return t.each("DP-2", "HDMI-1"); },
       [](const PictureOutcome& o) {
         return Calls{{"feh", "--bg-fill", o.shown_monitor_paths[0], o.shown_monitor_paths[1]}};
       }},
      {"GNOME, span: both styles' pictures, spanned",
       {"XDG_CURRENT_DESKTOP", "GNOME"},
       [](StandIns& s) { s.add_gsettings(std::string(kGnomeKeys)); },
       [](const Placements& t) { return t.span(); },
       [](const PictureOutcome& o) {
         const std::string schema = "org.gnome.desktop.background";
         return Calls{
             {"gsettings", "list-keys", schema},
             {"gsettings", "set", schema, "picture-uri", "'" + file_uri(o.shown_path) + "'"},
             {"gsettings", "set", schema, "picture-uri-dark",
              "'" + file_uri(o.shown_dark_path) + "'"},
             {"gsettings", "set", schema, "picture-options", "'spanned'"}};
       }},
      {"Cinnamon, span",
       {"XDG_CURRENT_DESKTOP", "X-Cinnamon"},
       [](StandIns& s) { s.add_gsettings(""); },
       [](const Placements& t) { return t.span(); },
       [](const PictureOutcome& o) {
         const std::string schema = "org.cinnamon.desktop.background";
         return Calls{
             {"gsettings", "set", schema, "picture-uri", "'" + file_uri(o.shown_path) + "'"},
             {"gsettings", "set", schema, "picture-options", "'spanned'"}};
       }},
      {"MATE, span",
       {"XDG_CURRENT_DESKTOP", "MATE"},
       [](StandIns& s) { s.add_gsettings(""); },
       [](const Placements& t) { return t.span(); },
       [](const PictureOutcome& o) {
         return Calls{{"gsettings", "set", "org.mate.background", "picture-filename",
                       gvariant_string(o.shown_path)},
                      {"gsettings", "set", "org.mate.background", "picture-options", "'spanned'"}};
       }},
      {"LXQt, span: pcmanfm-qt stretches one picture over every screen",
       {"XDG_CURRENT_DESKTOP", "LXQt"},
       [](StandIns& s) { s.add_pcmanfm_qt(); },
       [](const Placements& t) { return t.span(); },
       [](const PictureOutcome& o) {
         return Calls{{"pcmanfm-qt", "--set-wallpaper", o.shown_path, "--wallpaper-mode=stretch"}};
       }},
      {"feh, span: the whole root window",
       {"DISPLAY", ":0"},
       [](StandIns& s) { s.add("feh"); },
       [](const Placements& t) { return t.span(); },
       [](const PictureOutcome& o) {
         return Calls{{"feh", "--bg-fill", "--no-xinerama", o.shown_path}};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    StandIns stand_ins;
    c.install(stand_ins);
    const Environment env = session_env(stand_ins, c.variable);
    const Placement placement = c.placement(*this);
    const PictureOutcome outcome = set_desktop_picture(placement, env, false);
    ASSERT_TRUE(outcome.applied) << outcome.error;
    if (placement.kind == Placement::Kind::each) {
      ASSERT_EQ(outcome.shown_monitor_paths.size(), 2u);
      expect_snapshot_of(outcome.shown_monitor_paths[0], placement.monitors[0].light);
      expect_snapshot_of(outcome.shown_monitor_paths[1], placement.monitors[1].light);
      EXPECT_TRUE(outcome.shown_path.empty());
    } else {
      expect_snapshot_of(outcome.shown_path, picture_);
      EXPECT_TRUE(outcome.shown_monitor_paths.empty());
    }
    EXPECT_EQ(changes(stand_ins.calls()), c.expected(outcome));
  }
}

// Plasma keys its screens on geometry: each desktop gets the picture of the
// monitor whose place and size its screen has, and is read back by it.
TEST_F(Placements, PlasmaGivesEachScreensDesktopItsMonitorsPicture) {
  stand_ins_.add_plasma_screens({"0,0,2560,1440", "2560,0,1080,1920", "-1920,0,1920,1080"});
  const Environment env = session_env(stand_ins_, {"XDG_CURRENT_DESKTOP", "KDE"});
  Placement placement = each("DP-1", "DP-2");
  placement.monitors.pop_back();  // the portrait monitor keeps its picture
  placement.monitors.push_back({"HDMI-1", {-1920, 0, 1920, 1080}, right_, ""});
  const PictureOutcome outcome = set_desktop_picture(placement, env, false);
  ASSERT_TRUE(outcome.applied) << outcome.error;
  EXPECT_EQ(read_file(stand_ins_.log() + "/../plasma-screens/0,0,2560,1440"),
            file_uri(outcome.shown_monitor_paths[0]));
  EXPECT_EQ(read_file(stand_ins_.log() + "/../plasma-screens/-1920,0,1920,1080"),
            file_uri(outcome.shown_monitor_paths[1]));
  EXPECT_EQ(read_file(stand_ins_.log() + "/../plasma-screens/2560,0,1080,1920"), "");
  // The desktops are read before (every monitor has one) and after.
  const Calls calls = stand_ins_.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].back(), calls[2].back());
  EXPECT_NE(calls[1].back().find("writeConfig"), std::string::npos);
}

// MATE and Cinnamon keep the option they had; after a span, one picture for
// every monitor would be stretched over them all: 'spanned' goes back to
// 'zoom', any other option stays the user's.
TEST_F(Placements, EveryAfterASpanZoomsAgain) {
  struct Case {
    const char* desktop;
    std::string schema;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"MATE", "org.mate.background", "'spanned'", "zoom"},
      {"X-Cinnamon", "org.cinnamon.desktop.background", "'spanned'", "zoom"},
      {"MATE", "org.mate.background", "'scaled'", "scaled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktop + std::string(" ") + c.before);
    StandIns stand_ins;
    stand_ins.add_gsettings("");
    const std::string store = stand_ins.log() + "/../gsettings";
    std::filesystem::create_directories(store);
    write_file(store + "/" + c.schema + ".picture-options", c.before);
    const Environment env = stand_ins.environment({{"XDG_CURRENT_DESKTOP", c.desktop}});
    Placement every = of_kind(Placement::Kind::every);
    every.light = picture_;
    const PictureOutcome outcome = set_desktop_picture(every, env);
    ASSERT_TRUE(outcome.applied) << outcome.error;
    EXPECT_EQ(read_file(store + "/" + c.schema + ".picture-options"), "'" + c.after + "'");
  }
}

// A placement the desktop cannot take, or a monitor it does not know, fails
// before any tool changes anything, with a text that says why; the pictures
// stay, and no snapshot is left.
TEST_F(Placements, WhatADesktopCannotTakeIsRefused) {
  struct Case {
    const char* label;
    std::pair<const std::string, std::string> variable;
    std::function<void(StandIns&, const std::string& config)> install;
    std::function<Placement(const Placements&)> placement;
    bool sandboxed;
    std::string expected;
  };
  const std::string lxde =
      "Não foi possível definir o papel de parede no LXDE: o pcmanfm entrega a imagem só à área "
      "de trabalho da primeira tela (cada uma das outras guarda a sua em desktop-items-N.conf, "
      "que só as preferências da área de trabalho mudam), então ele recebe uma só imagem, sem "
      "estendê-la pelas telas.";
  const std::string apart =
      ": ele dá a cada tela a sua própria imagem: uma imagem estendida por todas as telas chega a "
      "ele cortada em uma imagem por tela.";
  const std::string portal =
      "Não foi possível definir o papel de parede pelo portal do desktop: ele só recebe uma "
      "imagem para todas as telas, sem uma imagem própria para cada tela nem uma imagem estendida "
      "por todas elas.";
  const auto nothing = [](StandIns&, const std::string&) {};
  const auto each = [](const Placements& t) { return t.each("HDMI-1", "DP-2"); };
  const auto span = [](const Placements& t) { return t.span(); };
  const Case cases[] = {
      {"GNOME takes no picture for each monitor",
       {"XDG_CURRENT_DESKTOP", "GNOME"},
       [](StandIns& s, const std::string&) { s.add_gsettings(std::string(kGnomeKeys)); },
       each,
       false,
       "Não foi possível definir o papel de parede no GNOME: ele mostra uma só imagem em todas as "
       "telas: uma imagem para cada tela chega a ele composta em uma imagem estendida por todas "
       "as telas, com a de cada tela no seu lugar."},
      {"sway takes the span cut into pieces",
       {"SWAYSOCK", "/run/sway.sock"},
       [](StandIns& s, const std::string&) { s.add_swaymsg(); },
       span,
       false,
       "Não foi possível definir o papel de parede no sway" + apart},
      {"XFCE too",
       {"XDG_CURRENT_DESKTOP", "XFCE"},
       [](StandIns& s, const std::string&) { s.add_xfconf(kXfceTwoMonitors); },
       span,
       false,
       "Não foi possível definir o papel de parede no XFCE" + apart},
      {"LXDE, each", {"XDG_CURRENT_DESKTOP", "LXDE"}, nothing, each, false, lxde},
      {"LXDE, span", {"XDG_CURRENT_DESKTOP", "LXDE"}, nothing, span, false, lxde},
      {"LXQt showing the picture whole on each screen",
       {"XDG_CURRENT_DESKTOP", "LXQt"},
       [](StandIns& s, const std::string& config) {
         s.add_pcmanfm_qt();
         std::filesystem::create_directories(config + "/pcmanfm-qt/lxqt");
         write_file(config + "/pcmanfm-qt/lxqt/settings.conf",
                    "[Desktop]\nPerScreenWallpaper=true\nWallpaper=/old.png\n");
       },
       span,
       false,
       "Não foi possível definir o papel de parede no LXQt: o pcmanfm-qt mostra a imagem inteira "
       "em cada tela (nas preferências da área de trabalho está marcada a opção \"Individual "
       "wallpaper for each monitor\", PerScreenWallpaper no settings.conf do perfil)"},
      {"the portal, each", {"XDG_CURRENT_DESKTOP", "GNOME"}, nothing, each, true, portal},
      {"the portal, span", {"XDG_CURRENT_DESKTOP", "LXQt"}, nothing, span, true, portal},
      {"an output sway does not have",
       {"SWAYSOCK", "/run/sway.sock"},
       [](StandIns& s, const std::string&) {
         s.add_swaymsg(false, {"HDMI-1", "HDMI-10"});
       },
       each,
       false,
       "Não foi possível definir o papel de parede no sway: o sway não tem a saída DP-2 "
       "(`swaymsg -p -t get_outputs` lista: HDMI-1, HDMI-10)."},
      {"a monitor XFCE keeps no property of",
       {"XDG_CURRENT_DESKTOP", "XFCE"},
       [](StandIns& s, const std::string&) { s.add_xfconf(kXfceTwoMonitors); },
       [](const Placements& t) { return t.each("HDMI-1", "HDMI"); },
       false,
       "`xfconf-query -c xfce4-desktop -p /backdrop -l` não listou nenhuma propriedade "
       "last-image da tela HDMI. Com a tela ligada, abra uma vez as configurações"},
      {"a monitor no Plasma desktop is on",
       {"XDG_CURRENT_DESKTOP", "KDE"},
       [](StandIns& s, const std::string&) { s.add_plasma_screens({"0,0,2560,1440"}); },
       each,
       false,
       "nenhum desktop do Plasma está na tela DP-2 (2560,0,1080,1920); os desktops estão nas "
       "telas \"0,0,2560,1440\" (lidas com org.kde.PlasmaShell.evaluateScript)."},
      {"a monitor given twice",
       {"SWAYSOCK", "/run/sway.sock"},
       [](StandIns& s, const std::string&) { s.add_swaymsg(false, {"HDMI-1"}); },
       [](const Placements& t) { return t.each("HDMI-1", "HDMI-1"); },
       false,
       "Não foi possível definir o papel de parede no sway: a tela HDMI-1 recebeu mais de uma "
       "imagem."},
      {"no monitor at all",
       {"SWAYSOCK", "/run/sway.sock"},
       [](StandIns& s, const std::string&) { s.add_swaymsg(false, {"HDMI-1"}); },
       [](const Placements&) { return of_kind(Placement::Kind::each); },
       false,
       "Não foi possível definir o papel de parede: nenhuma tela recebeu imagem."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    StandIns stand_ins;
    const Environment env = session_env(stand_ins, c.variable);
    c.install(stand_ins, temp_.path() + "/config");
    const Placement placement = c.placement(*this);
    const PictureOutcome outcome = set_desktop_picture(placement, env, c.sandboxed);
    EXPECT_FALSE(outcome.applied);
    EXPECT_NE(outcome.error.find(c.expected), std::string::npos) << outcome.error;
    if (placement.kind == Placement::Kind::each && !placement.monitors.empty() &&
        c.variable.second != "GNOME") {
      EXPECT_TRUE(outcome.error.ends_with(" As imagens estão salvas em " + left_ + ", " +
                                          placement.monitors[1].light + "."))
          << outcome.error;
    }
    const Calls listing = {{"xfconf-query", "-c", "xfce4-desktop", "-p", "/backdrop", "-l"}};
    const Calls changed = changes(stand_ins.calls());
    EXPECT_TRUE(changed.empty() || changed == listing);
    EXPECT_EQ(folder_entries(folder_),
              (std::vector<std::string>{"korva-custom-7.png", "korva-wave-toxic-DP-2.png",
                                        "korva-wave-toxic-HDMI-1.png", "korva-wave-toxic-d.png"}));
    std::filesystem::remove_all(temp_.path() + "/config");
  }
}

// A tool that reports success and keeps nothing fails the placement, naming
// the monitor whose picture did not stick.
TEST_F(Placements, AMonitorsPictureThatDidNotStickIsAFailure) {
  struct Case {
    const char* label;
    std::pair<const std::string, std::string> variable;
    std::function<void(StandIns&)> install;
    std::function<Placement(const Placements&)> placement;
    std::string expected;
  };
  const auto each = [](const Placements& t) { return t.each("HDMI-1", "DP-2"); };
  const auto span = [](const Placements& t) { return t.span(); };
  const Case cases[] = {
      {"sway",
       {"SWAYSOCK", "/run/sway.sock"},
       [](StandIns& s) {
         s.add_swaymsg(true, {"HDMI-1", "DP-2"});
       },
       each,
       "terminou sem erro, mas nenhum swaybg mostra a imagem na saída HDMI-1. Instale o swaybg"},
      {"XFCE",
       {"XDG_CURRENT_DESKTOP", "XFCE"},
       [](StandIns& s) { s.add_xfconf(kXfceTwoMonitors, true); },
       each,
       "terminou sem erro, mas o valor não ficou guardado"},
      {"KDE Plasma",
       {"XDG_CURRENT_DESKTOP", "KDE"},
       [](StandIns& s) {
         s.add_plasma_screens({"0,0,2560,1440", "2560,0,1080,1920"}, true);
       },
       each,
       "o plasmashell aceitou as imagens, mas o desktop do Plasma da tela HDMI-1 não mostra a "
       "sua; os desktops mostram \"0,0,2560,1440; 2560,0,1080,1920\""},
      {"GNOME",
       {"XDG_CURRENT_DESKTOP", "GNOME"},
       [](StandIns& s) { s.add_gsettings(std::string(kGnomeKeys), true); },
       span,
       "terminou sem erro, mas o valor não ficou guardado"},
      {"MATE",
       {"XDG_CURRENT_DESKTOP", "MATE"},
       [](StandIns& s) { s.add_gsettings("", true); },
       span,
       "terminou sem erro, mas o valor não ficou guardado"},
      {"LXQt",
       {"XDG_CURRENT_DESKTOP", "LXQt"},
       [](StandIns& s) { s.add_pcmanfm_qt(true); },
       span,
       "terminou sem erro, mas o valor não ficou guardado"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    StandIns stand_ins;
    c.install(stand_ins);
    const Environment env = session_env(stand_ins, c.variable);
    const PictureOutcome outcome = set_desktop_picture(c.placement(*this), env, false);
    EXPECT_FALSE(outcome.applied);
    EXPECT_TRUE(outcome.error.starts_with("Não foi possível definir o papel de parede no " +
                                          std::string(c.label) + ": "))
        << outcome.error;
    EXPECT_NE(outcome.error.find(c.expected), std::string::npos) << outcome.error;
  }
}

// After each family's way, what the desktop names (for the tidying of
// Korva's folder) holds every monitor's picture, and both halves of a span.
TEST_F(Placements, EveryMonitorsPictureIsNamedAfterwards) {
  const WayCase cases[] = {
      {"sway",
       {"SWAYSOCK", "/run/sway.sock"},
       [](StandIns& s) {
         s.add_swaymsg(false, {"HDMI-1", "DP-2"});
       },
       [](const Placements& t) { return t.each("HDMI-1", "DP-2"); },
       nullptr},
      {"XFCE",
       {"XDG_CURRENT_DESKTOP", "XFCE"},
       [](StandIns& s) { s.add_xfconf(kXfceTwoMonitors); },
       [](const Placements& t) { return t.each("HDMI-1", "DP-2"); },
       nullptr},
      {"KDE Plasma",
       {"XDG_CURRENT_DESKTOP", "KDE"},
       [](StandIns& s) {
         s.add_plasma_screens({"0,0,2560,1440", "2560,0,1080,1920"});
       },
       [](const Placements& t) { return t.each("HDMI-1", "DP-2"); },
       nullptr},
      {"GNOME",
       {"XDG_CURRENT_DESKTOP", "GNOME"},
       [](StandIns& s) { s.add_gsettings(std::string(kGnomeKeys)); },
       [](const Placements& t) { return t.span(); },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    StandIns stand_ins;
    c.install(stand_ins);
    const Environment env = session_env(stand_ins, c.variable);
    const PictureOutcome outcome = set_desktop_picture(c.placement(*this), env, false);
    ASSERT_TRUE(outcome.applied) << outcome.error;
    std::vector<std::string> expected = outcome.shown_monitor_paths;
    if (expected.empty()) expected = {outcome.shown_path, outcome.shown_dark_path};
    const auto named = shown_pictures(env, false);
    ASSERT_TRUE(named.has_value());
    for (const std::string& path : expected) {
      EXPECT_NE(std::find(named->begin(), named->end(), path), named->end()) << path;
    }
  }
}

TEST(Spreading, EachDesktopSaysWhatItCanDoWithSeveralMonitors) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> variables;
    bool sandboxed;
    bool per_screen_profile;  // LXQt's profile shows the picture whole on each screen
    Spreading expected;
    bool needs_every_monitor;
  };
  const Case cases[] = {
      {{{"XDG_CURRENT_DESKTOP", "sway"}}, false, false, Spreading::apart, false},
      {{{"XDG_CURRENT_DESKTOP", "XFCE"}}, false, false, Spreading::apart, false},
      {{{"XDG_CURRENT_DESKTOP", "KDE"}}, false, false, Spreading::apart, false},
      {{{"DISPLAY", ":0"}}, false, false, Spreading::apart, true},
      {{{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}, false, false, Spreading::whole, false},
      {{{"XDG_CURRENT_DESKTOP", "X-Cinnamon"}}, false, false, Spreading::whole, false},
      {{{"XDG_CURRENT_DESKTOP", "MATE"}}, false, false, Spreading::whole, false},
      {{{"XDG_CURRENT_DESKTOP", "LXQt"}}, false, false, Spreading::whole, false},
      {{{"XDG_CURRENT_DESKTOP", "LXQt"}}, false, true, Spreading::single, false},
      {{{"DESKTOP_SESSION", "LXDE"}}, false, false, Spreading::single, false},
      {{{"XDG_CURRENT_DESKTOP", "Hyprland"}}, false, false, Spreading::single, false},
      {{{"XDG_CURRENT_DESKTOP", "sway"}}, true, false, Spreading::single, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variables.front().second + (c.sandboxed ? " in a sandbox" : ""));
    TempFolder config;
    Environment env{{"XDG_CONFIG_HOME", config.path()}, {"HOME", config.path()}};
    for (const auto& [name, value] : c.variables) env.set(name, value);
    std::filesystem::create_directories(config.path() + "/pcmanfm-qt/lxqt");
    write_file(config.path() + "/pcmanfm-qt/lxqt/settings.conf",
               c.per_screen_profile ? "[Desktop]\nPerScreenWallpaper=true\n"
                                    : "[Desktop]\nPerScreenWallpaper=false\n");
    EXPECT_EQ(spreading(env, c.sandboxed), c.expected);
    if (!c.sandboxed) {
      EXPECT_EQ(each_needs_every_monitor(env), c.needs_every_monitor);
    }
  }
}

}  // namespace
}  // namespace korva::desktop
