#include "daily/schedule.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/stand_ins.hpp"
#include "system/program.hpp"

namespace korva::daily {
namespace {

using korva::testing::read_file;
using korva::testing::StandIns;
using korva::testing::TempFolder;
using korva::testing::write_file;

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> systemctl(std::initializer_list<std::string> arguments) {
  std::vector<std::string> call = {"systemctl", "--user"};
  call.insert(call.end(), arguments);
  return call;
}

// A stand-in systemctl that answers is-active as told and, like the real one,
// links the timer into the target's .wants folder on enable and unlinks it on
// disable.
void add_systemctl(StandIns& stand_ins, const std::string& units, int is_active_status,
                   int enable_status = 0) {
  const std::string wants = units + "/graphical-session.target.wants";
  stand_ins.add("systemctl", 0, "",
                "case \"$2\" in\n"
                "  is-active) exit " +
                    std::to_string(is_active_status) +
                    " ;;\n"
                    "  enable) [ " +
                    std::to_string(enable_status) + " = 0 ] || exit " +
                    std::to_string(enable_status) + "; mkdir -p '" + wants + "' && ln -sf '" +
                    units + "/korva-daily.timer' '" + wants +
                    "/korva-daily.timer' ;;\n"
                    "  disable) rm -f '" +
                    wants +
                    "/korva-daily.timer' ;;\n"
                    "esac");
}

struct Home {
  TempFolder folder{"korva-schedule"};
  std::string config = folder / "config";
  std::string units = config + "/systemd/user";
  std::string autostart = config + "/autostart";
};

TEST(ScheduleFiles, FollowTheConfigFolder) {
  const auto paths = schedule_paths(system::Environment{{"HOME", "/home/ana"}});
  ASSERT_TRUE(paths);
  EXPECT_EQ(paths->units, "/home/ana/.config/systemd/user");
  EXPECT_EQ(paths->autostart, "/home/ana/.config/autostart");
  const auto xdg =
      schedule_paths(system::Environment{{"HOME", "/home/ana"}, {"XDG_CONFIG_HOME", "/cfg"}});
  EXPECT_EQ(xdg->units, "/cfg/systemd/user");
  // A relative XDG_CONFIG_HOME is to be ignored (XDG base directory rules).
  const auto relative =
      schedule_paths(system::Environment{{"HOME", "/home/ana"}, {"XDG_CONFIG_HOME", "cfg"}});
  EXPECT_EQ(relative->units, "/home/ana/.config/systemd/user");
}

TEST(ScheduleFiles, TimerRunsDailyInTheGraphicalSessionAndCatchesUp) {
  const std::string timer = timer_unit_text();
  for (const std::string_view line :
       {"OnCalendar=daily\n", "Persistent=true\n", "Unit=korva-daily.service\n",
        "WantedBy=graphical-session.target\n", "PartOf=graphical-session.target\n"}) {
    EXPECT_NE(timer.find(line), std::string::npos) << line;
  }
  const auto service = service_unit_text("/usr/bin/korva");
  ASSERT_TRUE(service.ok());
  EXPECT_NE(service.value().find("ExecStart=\"/usr/bin/korva\" daily --apply\n"),
            std::string::npos);
  EXPECT_NE(service.value().find("Type=oneshot\n"), std::string::npos);
}

TEST(ScheduleFiles, ExecutablePathsAreQuotedForEachFormat) {
  const std::string odd = "/opt/a b/100%/$HOME/`x`/korva";
  EXPECT_NE(service_unit_text(odd).value().find(
                "ExecStart=\"/opt/a b/100%%/$HOME/`x`/korva\" daily --apply\n"),
            std::string::npos);
  // Exec quoting (\" \` \$ \\ and %%), then the file format's own backslash escape.
  EXPECT_NE(
      autostart_entry_text(odd + "/\"q\"/back\\slash")
          .value()
          .find(
              "Exec=\"/opt/a b/100%%/\\\\$HOME/\\\\`x\\\\`/korva/\\\\\"q\\\\\"/back\\\\\\\\slash\" "
              "daily --apply\n"),
      std::string::npos);
  // systemd takes no quote or backslash in a program's name: refused with a text.
  const auto quoted = service_unit_text("/opt/\"q\"/korva");
  ASSERT_FALSE(quoted.ok());
  EXPECT_NE(quoted.error().find("aspas ou barra invertida"), std::string::npos);
  EXPECT_FALSE(service_unit_text("/opt/back\\slash/korva").ok());
  // A line feed would end the key and start another: refused, not written.
  EXPECT_FALSE(service_unit_text("/opt/a\nExecStartPre=/bin/evil/korva").ok());
  EXPECT_FALSE(autostart_entry_text("/opt/a\nExec=/bin/evil").ok());
}

// systemd reads the files back as written, odd path included: verify checks
// that the command it parsed is an executable file.
TEST(ScheduleFiles, SystemdAnalyzeVerifiesTheUnits) {
  const system::Environment tools{{"PATH", "/usr/bin:/bin"}};
  if (!system::find_program("systemd-analyze", tools))
    GTEST_SKIP() << "systemd-analyze is not installed";
  Home home;
  const std::string folder = home.folder / "pasta com espaço 100% $HOME `x`";
  std::filesystem::create_directories(folder);
  const std::string executable = folder + "/korva";
  std::filesystem::copy_file("/bin/true", executable);
  std::filesystem::create_directories(home.units);
  write_file(home.units + "/korva-daily.service", service_unit_text(executable).value());
  write_file(home.units + "/korva-daily.timer", timer_unit_text());
  const std::string runtime = home.folder / "run";
  std::filesystem::create_directories(runtime);
  for (const char* unit : {"/korva-daily.timer", "/korva-daily.service"}) {
    system::Environment env = tools;
    env.set("HOME", home.folder.path());
    env.set("XDG_CONFIG_HOME", home.config);
    env.set("XDG_RUNTIME_DIR", runtime);
    const auto result = system::run_program(
        {"systemd-analyze", "--user", "verify", home.units + unit}, env, system::Output::capture);
    EXPECT_TRUE(result.succeeded()) << unit << ": " << system::describe_outcome(result);
  }
}

// GLib reads the entry's Exec back as written: launching it runs the odd path
// with the two arguments. (Not with a "%" in the path: GLib looks for the
// program under its escaped name, "%%", before it expands the field codes.)
TEST(ScheduleFiles, AutostartEntryValidatesAndLaunchesTheExactPath) {
  const system::Environment tools{{"PATH", "/usr/bin:/bin"}};
  if (!system::find_program("desktop-file-validate", tools) ||
      !system::find_program("gio", tools)) {
    GTEST_SKIP() << "desktop-file-validate or gio is not installed";
  }
  Home home;
  const std::string folder = home.folder / "pasta com espaço $HOME \"aspas\" `x` back\\slash";
  std::filesystem::create_directories(folder);
  const std::string executable = folder + "/korva";
  const std::string record = home.folder / "arguments";
  write_file(executable, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record + "'\n", 0755);
  const std::string entry = home.folder / "korva-daily.desktop";
  write_file(entry, autostart_entry_text(executable).value());

  auto validated =
      system::run_program({"desktop-file-validate", entry}, tools, system::Output::capture);
  EXPECT_TRUE(validated.succeeded()) << validated.output;
  system::Environment env = tools;
  env.set("HOME", home.folder.path());
  const auto launched = system::run_program({"gio", "launch", entry}, env);
  ASSERT_TRUE(launched.succeeded()) << system::describe_outcome(launched);
  for (int i = 0; i < 100 && read_file(record).empty(); ++i) ::usleep(50'000);
  EXPECT_EQ(read_file(record), executable + "\ndaily\n--apply\n");
}

TEST(Schedule, TimerWhereTheSessionRunsSystemd) {
  Home home;
  StandIns stand_ins;
  add_systemctl(stand_ins, home.units, 0);
  const auto env =
      stand_ins.environment({{"HOME", home.folder.path()}, {"XDG_CONFIG_HOME", home.config}});
  // An entry left from a session without systemd goes: one schedule only.
  std::filesystem::create_directories(home.autostart);
  write_file(home.autostart + "/korva-daily.desktop", "[Desktop Entry]\n");

  EXPECT_EQ(installed_schedule(env), Schedule::autostart);
  const auto enabled = enable_schedule("/usr/bin/korva", env);
  ASSERT_TRUE(enabled.ok()) << enabled.error();
  EXPECT_EQ(enabled.value(), Schedule::systemd_timer);
  EXPECT_EQ(installed_schedule(env), Schedule::systemd_timer);
  EXPECT_EQ(read_file(home.units + "/korva-daily.timer"), timer_unit_text());
  EXPECT_EQ(read_file(home.units + "/korva-daily.service"),
            service_unit_text("/usr/bin/korva").value());
  EXPECT_FALSE(exists(home.autostart + "/korva-daily.desktop"));
  EXPECT_EQ(stand_ins.calls(), (std::vector<std::vector<std::string>>{
                                   systemctl({"is-active", "--quiet", "graphical-session.target"}),
                                   systemctl({"daemon-reload"}),
                                   systemctl({"enable", "--now", "korva-daily.timer"}),
                               }));

  const auto disabled = disable_schedule(env);
  ASSERT_TRUE(disabled.ok()) << disabled.error();
  EXPECT_EQ(installed_schedule(env), Schedule::off);
  EXPECT_FALSE(exists(home.units + "/korva-daily.timer"));
  EXPECT_FALSE(exists(home.units + "/korva-daily.service"));
  const auto calls = stand_ins.calls();
  EXPECT_EQ(std::vector(calls.begin() + 3, calls.end()),
            (std::vector<std::vector<std::string>>{
                systemctl({"show", "--property=Version"}),
                systemctl({"disable", "--now", "korva-daily.timer"}),
                systemctl({"daemon-reload"}),
            }));
}

// No systemd user instance, or one whose graphical-session.target is not
// running (the session would never start the timer): the autostart entry.
TEST(Schedule, AutostartEntryElsewhere) {
  for (const bool systemctl_there : {true, false}) {
    Home home;
    StandIns stand_ins;
    if (systemctl_there) add_systemctl(stand_ins, home.units, 3);
    const auto env =
        stand_ins.environment({{"HOME", home.folder.path()}, {"XDG_CONFIG_HOME", home.config}});
    const auto enabled = enable_schedule("/usr/bin/korva", env);
    ASSERT_TRUE(enabled.ok()) << enabled.error();
    EXPECT_EQ(enabled.value(), Schedule::autostart);
    EXPECT_EQ(read_file(home.autostart + "/korva-daily.desktop"),
              autostart_entry_text("/usr/bin/korva").value());
    EXPECT_FALSE(exists(home.units + "/korva-daily.timer"));
    EXPECT_EQ(installed_schedule(env), Schedule::autostart);
    ASSERT_TRUE(disable_schedule(env).ok());
    EXPECT_EQ(installed_schedule(env), Schedule::off);
    EXPECT_FALSE(exists(home.autostart + "/korva-daily.desktop"));
  }
}

TEST(Schedule, StateIsReadFromTheFiles) {
  Home home;
  const system::Environment env{{"HOME", home.folder.path()}, {"XDG_CONFIG_HOME", home.config}};
  EXPECT_EQ(installed_schedule(env), Schedule::off);
  // A timer file that systemctl disabled (no link) is off.
  std::filesystem::create_directories(home.units + "/graphical-session.target.wants");
  write_file(home.units + "/korva-daily.timer", timer_unit_text());
  EXPECT_EQ(installed_schedule(env), Schedule::off);
  std::filesystem::create_symlink(home.units + "/korva-daily.timer",
                                  home.units + "/graphical-session.target.wants/korva-daily.timer");
  EXPECT_EQ(installed_schedule(env), Schedule::systemd_timer);
  std::filesystem::remove_all(home.units);
  // Desktops turn autostart entries off in place.
  std::filesystem::create_directories(home.autostart);
  const std::string entry = home.autostart + "/korva-daily.desktop";
  for (const auto& [text, state] :
       {std::pair{std::string("[Desktop Entry]\nExec=korva\n"), Schedule::autostart},
        std::pair{std::string("[Desktop Entry]\nHidden=true\n"), Schedule::off},
        std::pair{std::string("[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n"),
                  Schedule::off}}) {
    write_file(entry, text);
    EXPECT_EQ(installed_schedule(env), state) << text;
  }
}

TEST(Schedule, FailedEnableUndoesWhatWasWritten) {
  Home home;
  StandIns stand_ins;
  add_systemctl(stand_ins, home.units, 0, 1);
  const auto env =
      stand_ins.environment({{"HOME", home.folder.path()}, {"XDG_CONFIG_HOME", home.config}});
  const auto enabled = enable_schedule("/usr/bin/korva", env);
  ASSERT_FALSE(enabled.ok());
  EXPECT_EQ(enabled.error(),
            "`systemctl --user enable --now korva-daily.timer` terminou com o código 1.");
  EXPECT_EQ(installed_schedule(env), Schedule::off);
  EXPECT_FALSE(exists(home.units + "/korva-daily.timer"));
  EXPECT_FALSE(exists(home.units + "/korva-daily.service"));
}

TEST(Schedule, UnwritableConfigFolderFailsWithThePath) {
  Home home;
  StandIns stand_ins;
  add_systemctl(stand_ins, home.units, 3);
  // A plain file where the autostart folder should be.
  std::filesystem::create_directories(home.config);
  write_file(home.autostart, "");
  const auto env =
      stand_ins.environment({{"HOME", home.folder.path()}, {"XDG_CONFIG_HOME", home.config}});
  const auto enabled = enable_schedule("/usr/bin/korva", env);
  ASSERT_FALSE(enabled.ok());
  EXPECT_EQ(enabled.error().rfind("Não foi possível criar " + home.autostart + ": ", 0), 0u)
      << enabled.error();
}

// Turning off without a reachable systemd instance still removes the link
// and the files, so the item reads off.
TEST(Schedule, DisableWithoutTheManager) {
  Home home;
  TempFolder empty;
  const system::Environment env{
      {"PATH", empty.path()}, {"HOME", home.folder.path()}, {"XDG_CONFIG_HOME", home.config}};
  std::filesystem::create_directories(home.units + "/graphical-session.target.wants");
  write_file(home.units + "/korva-daily.timer", timer_unit_text());
  write_file(home.units + "/korva-daily.service", service_unit_text("/usr/bin/korva").value());
  std::filesystem::create_symlink(home.units + "/korva-daily.timer",
                                  home.units + "/graphical-session.target.wants/korva-daily.timer");
  ASSERT_TRUE(disable_schedule(env).ok());
  EXPECT_EQ(installed_schedule(env), Schedule::off);
  EXPECT_FALSE(exists(home.units + "/graphical-session.target.wants/korva-daily.timer"));
  EXPECT_FALSE(exists(home.units + "/korva-daily.service"));
}

}  // namespace
}  // namespace korva::daily
