#include "desktop/style.hpp"

#include <gtest/gtest.h>

#include "support/stand_ins.hpp"
#include "system/program.hpp"

namespace korva::desktop {
namespace {

using korva::testing::StandIns;
using korva::testing::TempFolder;

TEST(StyleReadings, GsettingsValues) {
  struct Case {
    std::string_view output;
    bool gnome;
    std::optional<Style> style;
  };
  const Case cases[] = {
      {"'prefer-dark'\n", false, Style::dark},   {"'prefer-light'\n", false, Style::light},
      {"'default'\n", true, Style::light},  // GNOME's settings write it for their light style
      {"'default'\n", false, std::nullopt},      {"", true, std::nullopt},
      {"'prefer-darker'\n", true, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(style_from_gsettings(c.output, c.gnome), c.style) << c.output;
}

TEST(StyleReadings, PortalValues) {
  struct Case {
    std::string_view output;
    std::optional<Style> style;
  };
  const Case cases[] = {
      {"(<<uint32 1>>,)\n", Style::dark},
      {"(<<uint32 2>>,)\n", Style::light},
      {"(<uint32 1>,)\n", Style::dark},  // ReadOne's form
      {"(<<uint32 0>>,)\n", std::nullopt},
      {"(<<uint32 12>>,)\n", std::nullopt},
      // Read as GVariant text: a reply cut short, or of another type, says nothing.
      {"(<<uint32 1", std::nullopt},
      {"(<<'dark'>>,)\n", std::nullopt},
      {"(<<int32 1>>,)\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(style_from_portal(c.output), c.style) << c.output;
}

// gsettings first; the portal only when gsettings says nothing; dark is the
// caller's default when neither says.
TEST(DesktopStyle, AsksGsettingsThenThePortal) {
  struct Case {
    std::string name;
    int gsettings_status;
    std::string gsettings_output;
    int gdbus_status;
    std::string gdbus_output;
    std::string desktop;
    std::optional<Style> style;
    std::size_t calls;
  };
  const Case cases[] = {
      {"gsettings dark", 0, "'prefer-dark'\n", 0, "(<<uint32 2>>,)\n", "", Style::dark, 1},
      {"gsettings light", 0, "'prefer-light'\n", 0, "(<<uint32 1>>,)\n", "", Style::light, 1},
      {"GNOME default", 0, "'default'\n", 0, "(<<uint32 1>>,)\n", "GNOME", Style::light, 1},
      {"default elsewhere, portal dark", 0, "'default'\n", 0, "(<<uint32 1>>,)\n", "KDE",
       Style::dark, 2},
      {"no schema, portal light", 1, "", 0, "(<<uint32 2>>,)\n", "", Style::light, 2},
      {"no schema, no portal", 1, "", 1, "", "", std::nullopt, 2},
      {"portal without preference", 1, "", 0, "(<<uint32 0>>,)\n", "", std::nullopt, 2},
  };
  for (const Case& c : cases) {
    StandIns stand_ins;
    stand_ins.add("gsettings", c.gsettings_status, c.gsettings_output);
    stand_ins.add("gdbus", c.gdbus_status, c.gdbus_output);
    const auto env = stand_ins.environment({{"XDG_CURRENT_DESKTOP", c.desktop}});
    EXPECT_EQ(read_desktop_style(env), c.style) << c.name;
    const auto calls = stand_ins.calls();
    ASSERT_EQ(calls.size(), c.calls) << c.name;
    EXPECT_EQ(calls[0], (std::vector<std::string>{"gsettings", "get", "org.gnome.desktop.interface",
                                                  "color-scheme"}));
    if (calls.size() > 1) {
      EXPECT_EQ(calls[1],
                (std::vector<std::string>{"gdbus", "call", "--session", "--timeout", "3", "--dest",
                                          "org.freedesktop.portal.Desktop", "--object-path",
                                          "/org/freedesktop/portal/desktop", "--method",
                                          "org.freedesktop.portal.Settings.Read",
                                          "org.freedesktop.appearance", "color-scheme"}));
    }
  }
}

TEST(DesktopStyle, NoToolsNoStyle) {
  TempFolder empty;
  const system::Environment env{{"PATH", empty.path()}};
  EXPECT_EQ(read_desktop_style(env), std::nullopt);
}

// The real gsettings on a file-backed store, as a GNOME session's dconf
// would answer (no session bus here).
TEST(DesktopStyle, RealGsettingsOnAKeyfile) {
  if (!system::find_program("gsettings", system::Environment{{"PATH", "/usr/bin:/bin"}})) {
    GTEST_SKIP() << "gsettings is not installed";
  }
  TempFolder config;
  const system::Environment env{{"PATH", "/usr/bin:/bin"},
                                {"HOME", config.path()},
                                {"XDG_CONFIG_HOME", config.path()},
                                {"GSETTINGS_BACKEND", "keyfile"},
                                {"XDG_CURRENT_DESKTOP", "GNOME"}};
  const auto set = [&](const std::string& value) {
    const auto result = system::run_program(
        {"gsettings", "set", "org.gnome.desktop.interface", "color-scheme", value}, env);
    ASSERT_TRUE(result.succeeded()) << system::describe_outcome(result);
  };
  EXPECT_EQ(read_desktop_style(env), Style::light);  // the schema's default, 'default'
  set("prefer-dark");
  EXPECT_EQ(read_desktop_style(env), Style::dark);
  set("prefer-light");
  EXPECT_EQ(read_desktop_style(env), Style::light);
}

}  // namespace
}  // namespace korva::desktop
