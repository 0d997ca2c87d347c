// Turning the daily wallpaper on and off: a systemd user timer and service
// bound to the graphical session, or, where the session has no systemd user
// instance running graphical-session.target, an XDG autostart entry. Both run
// `<executable> daily --apply`. The state is read from the files themselves,
// never remembered elsewhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "system/environment.hpp"
#include "toolbox/result.hpp"

namespace korva::daily {

inline constexpr std::string_view kTimerUnit = "korva-daily.timer";
inline constexpr std::string_view kServiceUnit = "korva-daily.service";
inline constexpr std::string_view kAutostartEntry = "korva-daily.desktop";
// The target the timer is wanted by and bound to.
inline constexpr std::string_view kSessionTarget = "graphical-session.target";

struct SchedulePaths {
  std::string units;      // $XDG_CONFIG_HOME/systemd/user
  std::string autostart;  // $XDG_CONFIG_HOME/autostart
};

// From XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config (the
// account database's home when HOME is unset). Nothing without a home.
std::optional<SchedulePaths> schedule_paths(const system::Environment& env);

// The files' texts. `executable` is an absolute path; one that holds a control
// character cannot be written into either file and fails, and systemd takes no
// quote or backslash in a program's name.
std::string timer_unit_text();
toolbox::Result<std::string> service_unit_text(std::string_view executable);
toolbox::Result<std::string> autostart_entry_text(std::string_view executable);

enum class Schedule { off, systemd_timer, autostart };

// What is in place now: the timer when its unit file is there and enabled
// (linked into the target's .wants folder), else the autostart entry when it
// is there and not hidden or disabled (Hidden=true, X-GNOME-Autostart-enabled=false).
Schedule installed_schedule(const system::Environment& env);

// Turns the schedule on. With a systemd user instance whose
// graphical-session.target is active: writes the service and the timer,
// `systemctl --user daemon-reload`, `systemctl --user enable --now` the timer,
// and removes an autostart entry of ours. Otherwise writes the autostart entry.
// A failed step undoes what was written and fails with a text (pt-BR) that
// names the step. Returns the road taken.
toolbox::Result<Schedule> enable_schedule(std::string_view executable,
                                          const system::Environment& env);

// Turns it off, whichever road is in place: asks systemctl to disable and stop
// the timer (its answer is not needed: the manager may be out of reach),
// removes the timer's link into the target's .wants folder and both unit
// files by hand either way, has a reachable manager reload its units, and
// removes the autostart entry. Fails with a text naming what could not be
// removed, or the reload that failed.
toolbox::Status disable_schedule(const system::Environment& env);

}  // namespace korva::daily
