#include "desktop/picture.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "desktop/pcmanfm.hpp"
#include "desktop/quoting.hpp"
#include "support/stand_ins.hpp"
#include "system/program.hpp"

namespace korva::desktop {
namespace {

using system::describe_outcome;
using system::Environment;
using system::find_program;
using system::Output;
using system::ProgramResult;
using system::run_program;

using testing::changes;
using testing::folder_entries;
using testing::read_file;
using testing::replace_file;
using testing::StandIns;
using testing::TempFolder;
using Calls = std::vector<std::vector<std::string>>;

constexpr std::string_view kGnomeKeys =
    "color-shading-type\npicture-opacity\npicture-options\npicture-uri\npicture-uri-dark\n"
    "primary-color\nsecondary-color\nshow-desktop-icons\n";

// The folder the picture lands in holds spaces, both quotes and non-ASCII
// characters, as a TMPDIR may.
class DesktopPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = temp_.path() + "/pasta \"nova\" d'Ana \xC3\xA1rea/korva";
    std::filesystem::create_directories(folder_);
    picture_ = folder_ + "/korva-custom-7.png";
    replace_file(picture_, "first picture");
  }

  // What gsettings receives for a text: a GVariant string literal.
  static std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
      if (c == '\'' || c == '\\') out.push_back('\\');
      out.push_back(c);
    }
    return out + "'";
  }

  // The path a file:// URI names, percent-decoded independently of the code.
  static std::string uri_path(const std::string& literal) {
    std::string uri = literal;
    if (uri.size() >= 2 && uri.front() == '\'' && uri.back() == '\'') {
      uri = uri.substr(1, uri.size() - 2);
    }
    EXPECT_TRUE(uri.starts_with("file:///")) << uri;
    std::string path;
    for (std::size_t i = 7; i < uri.size(); ++i) {
      const char c = uri[i];
      const bool unreserved = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ||
                              c == '_' || c == '~' || c == '/';
      if (c == '%' && i + 2 < uri.size()) {
        path.push_back(static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16)));
        i += 2;
      } else {
        EXPECT_TRUE(unreserved) << "not encoded: '" << c << "' in " << uri;
        path.push_back(c);
      }
    }
    return path;
  }

  // The stand-ins' environment with a session's folders: pcmanfm's profiles
  // under XDG_CONFIG_HOME, its socket under XDG_RUNTIME_DIR.
  Environment session_env(const StandIns& stand_ins,
                          std::pair<const std::string, std::string> variable) const {
    Environment env = stand_ins.environment({variable});
    env.set("HOME", temp_.path());
    env.set("XDG_CONFIG_HOME", temp_.path() + "/config");
    env.set("XDG_RUNTIME_DIR", temp_.path());
    env.set("DISPLAY", ":7");
    return env;
  }

  TempFolder temp_;
  StandIns stand_ins_;
  std::string folder_;
  std::string picture_;
};

// A desktop instance's socket: accepts connections while it lives.
class ListeningSocket {
 public:
  explicit ListeningSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 4) != 0) {
      throw std::runtime_error("cannot listen on " + path);
    }
  }
  ListeningSocket(const ListeningSocket&) = delete;
  ListeningSocket& operator=(const ListeningSocket&) = delete;
  ~ListeningSocket() { ::close(fd_); }

 private:
  int fd_;
};

// What the desktop is pointed at: a file beside the picture, same content.
void expect_snapshot_of(const std::string& shown, const std::string& picture) {
  EXPECT_NE(shown, picture);
  EXPECT_EQ(std::filesystem::path(shown).parent_path(),
            std::filesystem::path(picture).parent_path());
  EXPECT_TRUE(shown.ends_with(".png")) << shown;
  EXPECT_EQ(read_file(shown), read_file(picture));
}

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
  EXPECT_FALSE(std::filesystem::exists(first.shown_dark_path));
  EXPECT_EQ(folder_entries(folder_).size(), 4u);  // two files, two snapshots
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
  // The earlier picture's snapshot is gone; only the file and the shown one stay.
  EXPECT_FALSE(std::filesystem::exists(uri_path(first_uri)));
  EXPECT_EQ(folder_entries(folder_).size(), 2u);

  // The same picture again keeps the same value: nothing to reload.
  const auto third = set_desktop_picture(picture_, env);
  ASSERT_TRUE(third.applied) << third.error;
  EXPECT_EQ(changes(stand_ins_.calls())[9][4], second_uri);
  EXPECT_EQ(third.shown_path, second.shown_path);
  EXPECT_TRUE(std::filesystem::exists(third.shown_path));
}

TEST_F(DesktopPicture, SnapshotsOfOtherFileNamesAreLeftAlone) {
  stand_ins_.add_plasma();
  const Environment env = stand_ins_.environment({{"XDG_CURRENT_DESKTOP", "KDE"}});
  const std::string other = folder_ + "/korva-aurora-d.png";
  replace_file(other, "a catalogue picture");
  const auto applied_other = set_desktop_picture(other, env);
  ASSERT_TRUE(applied_other.applied) << applied_other.error;
  const auto applied_custom = set_desktop_picture(picture_, env);
  ASSERT_TRUE(applied_custom.applied);
  replace_file(picture_, "changed");
  ASSERT_TRUE(set_desktop_picture(picture_, env).applied);
  EXPECT_TRUE(std::filesystem::exists(applied_other.shown_path));
  EXPECT_FALSE(std::filesystem::exists(applied_custom.shown_path));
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
