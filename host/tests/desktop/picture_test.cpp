// Setting the desktop picture: each desktop's own tool (stand-ins that keep
// what they are told), failures and their texts, the content-named snapshots.
#include <gtest/gtest.h>

#include "picture_fixture.hpp"

namespace korva::desktop {
namespace {

struct DesktopCase {
  const char* desktop;
  std::pair<const std::string, std::string> variable;
  // Installs the desktop's tools; with `forget`, tools that report success
  // and keep nothing.
  std::function<void(StandIns&, bool forget)> install;
  // The expected changes, given the file the desktop is pointed at.
  std::function<Calls(const std::string& shown)> expected;
};

const std::string kXfceListing =
    "/backdrop/screen0/monitorHDMI-1/workspace0/color-style\n"
    "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
    "/backdrop/screen0/monitorHDMI-1/workspace1/last-image\n"
    "/backdrop/screen0/monitor0/image-path\n"
    "/backdrop/screen0/monitor0/image-show\n";

std::vector<DesktopCase> desktop_cases() {
  return {
      {"GNOME",
       {"XDG_CURRENT_DESKTOP", "GNOME"},
       [](StandIns& s, bool forget) { s.add_gsettings("picture-uri\n", forget); },
       [](const std::string& shown) {
         return Calls{
             {"gsettings", "list-keys", "org.gnome.desktop.background"},
             {"gsettings", "set", "org.gnome.desktop.background", "picture-uri",
              "'" + file_uri(shown) + "'"},
             {"gsettings", "set", "org.gnome.desktop.background", "picture-options", "'zoom'"}};
       }},
      {"Cinnamon",
       {"XDG_CURRENT_DESKTOP", "X-Cinnamon"},
       [](StandIns& s, bool forget) { s.add_gsettings("", forget); },
       [](const std::string& shown) {
         return Calls{{"gsettings", "set", "org.cinnamon.desktop.background", "picture-uri",
                       "'" + file_uri(shown) + "'"}};
       }},
      {"MATE",
       {"XDG_CURRENT_DESKTOP", "MATE"},
       [](StandIns& s, bool forget) { s.add_gsettings("", forget); },
       [](const std::string& shown) {
         return Calls{{"gsettings", "set", "org.mate.background", "picture-filename",
                       gvariant_string(shown)}};
       }},
      {"XFCE",
       {"XDG_CURRENT_DESKTOP", "XFCE"},
       [](StandIns& s, bool forget) { s.add_xfconf(kXfceListing, forget); },
       [](const std::string& shown) {
         const std::string prefix = "/backdrop/screen0/";
         return Calls{{"xfconf-query", "-c", "xfce4-desktop", "-p", "/backdrop", "-l"},
                      {"xfconf-query", "-c", "xfce4-desktop", "-p",
                       prefix + "monitorHDMI-1/workspace0/last-image", "-s", shown},
                      {"xfconf-query", "-c", "xfce4-desktop", "-p",
                       prefix + "monitorHDMI-1/workspace1/last-image", "-s", shown},
                      {"xfconf-query", "-c", "xfce4-desktop", "-p", prefix + "monitor0/image-path",
                       "-s", shown}};
       }},
      {"KDE Plasma",
       {"XDG_CURRENT_DESKTOP", "KDE"},
       [](StandIns& s, bool forget) { s.add_plasma(forget); },
       [](const std::string& shown) {
         // plasmashell's scripting: the picture's URI (quotes percent-encoded)
         // inside the script.
         return Calls{{"gdbus", "call", "--session", "--dest", "org.kde.plasmashell",
                       "--object-path", "/PlasmaShell", "--method",
                       "org.kde.PlasmaShell.evaluateScript", file_uri(shown)}};
       }},
      {"sway",
       {"SWAYSOCK", "/run/user/1000/sway-ipc.sock"},
       [](StandIns& s, bool forget) { s.add_swaymsg(forget); },
       [](const std::string& shown) {
         return Calls{{"swaymsg", "output", "*", "bg", sway_path_word(shown), "fill"}};
       }},
      {"LXQt",
       {"XDG_CURRENT_DESKTOP", "LXQt"},
       [](StandIns& s, bool forget) { s.add_pcmanfm_qt(forget); },
       [](const std::string& shown) {
         return Calls{{"pcmanfm-qt", "--set-wallpaper", shown, "--wallpaper-mode=stretch"}};
       }},
      {"LXDE",
       {"DESKTOP_SESSION", "LXDE"},
       [](StandIns& s, bool forget) { s.add_pcmanfm(forget); },
       [](const std::string& shown) {
         return Calls{{"pcmanfm", "--set-wallpaper", shown, "--wallpaper-mode=crop"}};
       }},
  };
}

// The URI that a plasmashell script written as a GVariant string sets.
std::string script_uri(const std::string& quoted_script) {
  std::string literal;
  for (std::size_t i = 0; i < quoted_script.size(); ++i) {
    if (quoted_script[i] == '\\' && i + 1 < quoted_script.size()) ++i;
    literal.push_back(quoted_script[i]);
  }
  const std::string marker = "writeConfig('Image', '";
  const auto start = literal.find(marker);
  if (start == std::string::npos) return literal;
  const auto begin = start + marker.size();
  return literal.substr(begin, literal.find('\'', begin) - begin);
}

// One stand-in per desktop that keeps what it is told; each records exactly
// the expected changes, and the code reads each back.
TEST_F(DesktopPicture, EachDesktopRunsItsOwnTool) {
  std::vector<DesktopCase> cases = desktop_cases();
  cases.push_back({"another X11 desktop",
                   {"DISPLAY", ":0"},
                   [](StandIns& s, bool) { s.add("feh"); },
                   [](const std::string& shown) {
                     return Calls{{"feh", "--bg-fill", shown}};
                   }});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktop);
    StandIns stand_ins;
    c.install(stand_ins, false);
    const Environment env = session_env(stand_ins, c.variable);
    const ListeningSocket pcmanfm(pcmanfm_socket_path(env));
    const auto outcome = set_desktop_picture(picture_, env);
    ASSERT_TRUE(outcome.applied) << outcome.error;
    expect_snapshot_of(outcome.shown_path, picture_);
    Calls calls = changes(stand_ins.calls());
    // A script holds the URI among its own words: compare the URI.
    for (auto& call : calls) {
      if (call[0] == "gdbus") call.back() = script_uri(call.back());
    }
    EXPECT_EQ(calls, c.expected(outcome.shown_path));
    std::filesystem::remove(pcmanfm_socket_path(env));
  }
}

// A tool that reports success and keeps nothing (gsettings without a
// session bus; pcmanfm-qt with no desktop instance) fails the command, and
// the file stays.
TEST_F(DesktopPicture, AValueThatDidNotStickIsAFailure) {
  for (const auto& c : desktop_cases()) {
    SCOPED_TRACE(c.desktop);
    StandIns stand_ins;
    c.install(stand_ins, true);
    const Environment env = session_env(stand_ins, c.variable);
    const ListeningSocket pcmanfm(pcmanfm_socket_path(env));
    const auto outcome = set_desktop_picture(picture_, env);
    EXPECT_FALSE(outcome.applied);
    const std::string desktop = c.desktop;
    const std::string unconfirmed =
        desktop == "sway"         ? "terminou sem erro, mas nenhum swaybg foi iniciado"
        : desktop == "KDE Plasma" ? "o plasmashell aceitou a imagem, mas os desktops do Plasma "
                                    "mostram \"\" (lido com org.kde.PlasmaShell.evaluateScript)."
                                  : "terminou sem erro, mas o valor não ficou guardado";
    EXPECT_NE(outcome.error.find(unconfirmed), std::string::npos) << outcome.error;
    EXPECT_TRUE(outcome.error.starts_with("Não foi possível definir o papel de parede no " +
                                          desktop + ": "))
        << outcome.error;
    EXPECT_TRUE(outcome.error.ends_with(" A imagem está salva em " + picture_ + "."))
        << outcome.error;
    EXPECT_EQ(read_file(picture_), "first picture");
    std::filesystem::remove(pcmanfm_socket_path(env));
  }
}

TEST_F(DesktopPicture, SwayArgumentIsOneWordThatExpandsToThePath) {
  stand_ins_.add_swaymsg();
  const auto outcome =
      set_desktop_picture(picture_, stand_ins_.environment({{"XDG_CURRENT_DESKTOP", "sway"}}));
  ASSERT_TRUE(outcome.applied) << outcome.error;
  const Calls calls = stand_ins_.calls();
  ASSERT_EQ(calls.size(), 1u);
  const std::string word = calls[0][4];
  const ProgramResult decoded =
      run_program({"sh", "-c", "eval \"set -- $1\"; printf '%s' \"$1\"", "sh", word},
                  Environment{{"PATH", "/usr/bin:/bin"}}, Output::capture);
  EXPECT_EQ(decoded.output, outcome.shown_path);
}

// A desktop ignores a setting that already holds the same value, even when the
// file behind it changed: a new picture under the file name must still show.
TEST_F(DesktopPicture, ChangedPictureUnderTheSameNameChangesTheSetting) {
  stand_ins_.add_gsettings(std::string(kGnomeKeys));
  const Environment env = stand_ins_.environment({{"XDG_CURRENT_DESKTOP", "GNOME"}});

  const auto first = set_desktop_picture(picture_, env);
  ASSERT_TRUE(first.applied) << first.error;
  replace_file(picture_, "second picture, same seed, other palette");
  const auto second = set_desktop_picture(picture_, env);
  ASSERT_TRUE(second.applied) << second.error;

  const Calls calls = changes(stand_ins_.calls());
  ASSERT_EQ(calls.size(), 8u);
  const std::string first_uri = calls[1][4];
  const std::string second_uri = calls[5][4];
  EXPECT_NE(first_uri, second_uri) << "the desktop would keep the first picture";
  EXPECT_EQ(read_file(uri_path(second_uri)), "second picture, same seed, other palette");
  EXPECT_EQ(read_file(picture_), "second picture, same seed, other palette");
  // The earlier snapshot goes when set_wallpaper tidies its folder
  // (WallpapersFolder.*), not here: another monitor may still show it.
  EXPECT_EQ(read_file(uri_path(first_uri)), "first picture");

  // The same picture again keeps the same value: nothing to reload.
  const auto third = set_desktop_picture(picture_, env);
  ASSERT_TRUE(third.applied) << third.error;
  EXPECT_EQ(changes(stand_ins_.calls())[9][4], second_uri);
  EXPECT_EQ(third.shown_path, second.shown_path);
  EXPECT_TRUE(std::filesystem::exists(third.shown_path));
}

struct FailureCase {
  const char* label;
  std::pair<const std::string, std::string> variable;
  // Stand-ins to install: name, exit code, output.
  std::vector<std::tuple<std::string, int, std::string>> programs;
  std::vector<std::string> expected_parts;
};

// A failing or missing tool gives an error that says what was tried and what
// would help; the written picture always stays.
TEST_F(DesktopPicture, FailuresAreReportedAndTheFileStays) {
  const std::vector<FailureCase> cases = {
      {"tool missing",
       {"XDG_CURRENT_DESKTOP", "KDE"},
       {},
       {"Não foi possível definir o papel de parede no KDE Plasma: o programa gdbus não foi "
        "encontrado no PATH. Instale-o (pacote Debian libglib2.0-bin) e tente de novo."}},
      {"tool fails",
       {"XDG_CURRENT_DESKTOP", "LXQt"},
       {{"pcmanfm-qt", 3, ""}},
       {"Não foi possível definir o papel de parede no LXQt: `pcmanfm-qt --set-wallpaper '",
        "' --wallpaper-mode=stretch` terminou com o código 3. Deixe o pcmanfm-qt desenhar a área "
        "de trabalho"}},
      {"first step fails",
       {"XDG_CURRENT_DESKTOP", "GNOME"},
       {{"gsettings", 1, ""}},
       {"`gsettings list-keys org.gnome.desktop.background` terminou com o código 1. O gsettings "
        "guarda a configuração pelo barramento de mensagens da sessão (D-Bus)"}},
      {"XFCE lists no picture property",
       {"XDG_CURRENT_DESKTOP", "XFCE"},
       {{"xfconf-query", 0, "/backdrop/screen0/monitor0/workspace0/color-style\n"}},
       {"`xfconf-query -c xfce4-desktop -p /backdrop -l` não listou nenhuma propriedade "
        "last-image ou image-path. Abra uma vez as configurações da área de trabalho do XFCE"}},
      {"plain X11 without feh",
       {"DISPLAY", ":0"},
       {},
       {"nenhum desktop compatível foi detectado (XDG_CURRENT_DESKTOP não está definida, "
        "DESKTOP_SESSION não está definida), então o feh foi tentado no display X11: o programa "
        "feh não foi encontrado no PATH. Instale-o (pacote Debian feh)"}},
      {"no desktop at all",
       {"XDG_CURRENT_DESKTOP", "Hyprland"},
       {{"feh", 0, ""}},
       {"nenhum desktop compatível foi detectado (XDG_CURRENT_DESKTOP é \"Hyprland\", "
        "DESKTOP_SESSION não está definida), esta não é uma sessão X11 e nenhum portal do "
        "desktop com a interface org.freedesktop.portal.Wallpaper respondeu. O Korva define o "
        "papel de parede no GNOME",
        "e pelo portal do desktop (org.freedesktop.portal.Wallpaper) onde houver um."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    StandIns stand_ins;
    for (const auto& [name, code, output] : c.programs) stand_ins.add(name, code, output);
    const auto outcome = set_desktop_picture(picture_, stand_ins.environment({c.variable}));
    EXPECT_FALSE(outcome.applied);
    for (const auto& part : c.expected_parts) {
      EXPECT_NE(outcome.error.find(part), std::string::npos)
          << "missing: " << part << "\nin: " << outcome.error;
    }
    EXPECT_TRUE(outcome.error.ends_with("A imagem está salva em " + picture_ + ".") ||
                outcome.error.ends_with("A imagem está salva em " + picture_ +
                                        "; defina-a como papel de parede manualmente."))
        << outcome.error;
    // The picture stays, and no snapshot that nothing points at is left.
    EXPECT_EQ(read_file(picture_), "first picture");
    EXPECT_EQ(folder_entries(folder_), std::vector<std::string>{"korva-custom-7.png"});
  }
}

TEST_F(DesktopPicture, ToolEndedBySignalIsAFailure) {
  stand_ins_.add("feh", 0, "", "kill -9 $$");
  const auto outcome = set_desktop_picture(picture_, stand_ins_.environment({{"DISPLAY", ":0"}}));
  EXPECT_FALSE(outcome.applied);
  EXPECT_NE(outcome.error.find("foi encerrado pelo sinal 9"), std::string::npos) << outcome.error;
  EXPECT_TRUE(std::filesystem::exists(picture_));
}

// A failure after the setting already names the snapshot keeps the snapshot,
// so the desktop is not left pointing at a missing file.
TEST_F(DesktopPicture, PartlyAppliedSettingKeepsItsFile) {
  stand_ins_.add("gsettings", 0, "",
                 "[ \"$1 $3\" = \"set picture-uri-dark\" ] && exit 1\n"
                 "[ \"$1\" = list-keys ] && printf '%s' " +
                     testing::shell_quote(std::string(kGnomeKeys)) +
                     " && exit 0\n"
                     "[ \"$1\" = get ] && cat \"$KORVA_STAND_IN_LOG/../uri\" && echo && exit 0\n"
                     "printf '%s' \"$4\" > \"$KORVA_STAND_IN_LOG/../uri\"; exit 0");
  const auto outcome =
      set_desktop_picture(picture_, stand_ins_.environment({{"XDG_CURRENT_DESKTOP", "GNOME"}}));
  EXPECT_FALSE(outcome.applied);
  EXPECT_NE(outcome.error.find("picture-uri-dark"), std::string::npos) << outcome.error;
  const Calls calls = stand_ins_.calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(uri_path(calls[1][4])));
}

// A relative path (TMPDIR set to the empty text) reaches the desktop absolute.
TEST_F(DesktopPicture, RelativePathIsMadeAbsolute) {
  stand_ins_.add_plasma();
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder_);
  const auto outcome = set_desktop_picture(
      "korva-custom-7.png", stand_ins_.environment({{"XDG_CURRENT_DESKTOP", "KDE"}}));
  std::filesystem::current_path(previous);
  ASSERT_TRUE(outcome.applied) << outcome.error;
  EXPECT_TRUE(outcome.shown_path.starts_with(folder_ + "/.korva-custom-7.")) << outcome.shown_path;
  EXPECT_EQ(script_uri(stand_ins_.calls().at(0).back()), file_uri(outcome.shown_path));
}

}  // namespace
}  // namespace korva::desktop
