// Setting the pictures of a plan (apply/plan.hpp) as the desktop picture:
// the window's set_wallpaper with a plan, the command line's apply and the
// picture of the day all come here. The files are written into the road's
// folder under the plan's names and given to the monitors the plan says, all
// under the folder's lock as set_wallpaper does; once set, the apply goes into
// the history and what each monitor now shows into the memory (keep/).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "apply/plan.hpp"
#include "commands/desktop_picture.hpp"
#include "keep/keep_file.hpp"
#include "keep/kept.hpp"
#include "screens/monitors.hpp"
#include "toolbox/result.hpp"

namespace korva::commands {

struct PlannedApply {
  const apply::Plan* plan = nullptr;
  // The file of each picture the plan hands over, in handed_files() order.
  std::vector<std::vector<std::uint8_t>> files;
  // The monitors the plan was made over (for their places).
  screens::Monitors monitors;
  // What is kept of it: its composition (the light one of a pair), id and
  // who applied it; the spread and monitor come from the plan.
  keep::Applied applied;
};

struct PlannedOutcome {
  // The path text of every file written, the first the one a page is answered.
  std::vector<std::string> paths;
  // Set when the apply could not be kept in the history (the picture is set):
  // what went wrong, for the user.
  std::string notice;
};

// Writes, sets, tidies and keeps. `keep` may be null (nothing is kept), `now`
// is the time kept ("2027-01-04T15:00:00Z").
[[nodiscard]] toolbox::Result<PlannedOutcome> set_planned_wallpaper(const PlannedApply& apply,
                                                                    const PictureRoad& road,
                                                                    const keep::KeepFile* keep,
                                                                    const std::string& now);

// The plans the pages asked for (picture_plan) until they set them
// (set_wallpaper with a plan), by an id of their own; the oldest go past a
// few, so a page that never comes back costs nothing. Thread-safe.
class PlanShelf {
 public:
  struct Shelved {
    apply::Plan plan;
    screens::Monitors monitors;
    keep::Applied applied;
  };

  // Keeps `shelved`; its id.
  std::string put(Shelved shelved);
  // The plan of `id`, no longer on the shelf; null when there is none.
  std::unique_ptr<Shelved> take(std::string_view id);

 private:
  static constexpr std::size_t kMostPlans = 8;
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::unique_ptr<Shelved>>> plans_;
};

// The process's shelf.
PlanShelf& plan_shelf();

// The time now as the store keeps it: UTC, "2027-01-04T15:00:00Z".
std::string utc_now();

}  // namespace korva::commands
