#include "commands/planned_wallpaper.hpp"

#include <algorithm>
#include <ctime>
#include <random>
#include <utility>

#include "commands/file_name.hpp"
#include "commands/wallpapers_folder.hpp"
#include "language/translate.hpp"
#include "toolbox/file_write.hpp"
#include "toolbox/folders.hpp"
#include "toolbox/text.hpp"
#include "toolbox/write_failure.hpp"

namespace korva::commands {
namespace {

using toolbox::Failure;
using toolbox::join_path;
using toolbox::lossy_utf8;
using toolbox::Result;
using toolbox::Status;

// What the desktop is handed: the plan's files as the road takes them.
DesktopPicture desktop_picture(const PlannedApply& apply,
                               const std::vector<const apply::Handed*>& handed,
                               const std::vector<std::string>& paths) {
  DesktopPicture picture;
  picture.placing = apply.plan->placing;
  for (std::size_t i = 0; i < handed.size(); ++i) {
    if (apply.plan->placing != apply::Placing::each) {
      (handed[i]->dark ? picture.dark_path : picture.path) = paths[i];
      continue;
    }
    for (const std::string& name : handed[i]->monitors) {
      auto found = std::ranges::find(picture.monitors, name, &MonitorPicture::monitor);
      if (found == picture.monitors.end()) {
        const screens::Monitor* monitor = screens::find_monitor(apply.monitors, name);
        picture.monitors.push_back(
            MonitorPicture{name, monitor != nullptr ? monitor->layout : screens::Rect{}, {}, {}});
        found = picture.monitors.end() - 1;
      }
      (handed[i]->dark ? found->dark_path : found->path) = paths[i];
    }
  }
  if (picture.placing == apply::Placing::each && !picture.monitors.empty())
    picture.path = picture.monitors.front().path;
  picture.path_text = lossy_utf8(picture.path);
  return picture;
}

}  // namespace

Result<PlannedOutcome> set_planned_wallpaper(const PlannedApply& apply, const PictureRoad& road,
                                             const keep::KeepFile* keep, const std::string& now) {
  const std::vector<const apply::Handed*> handed = apply::handed_files(*apply.plan);
  if (handed.size() != apply.files.size() || handed.empty()) {
    return Failure{
        language::fill(language::tr("o plano pede %1$s imagens, e chegaram %2$s"),
                       {std::to_string(handed.size()), std::to_string(apply.files.size())})};
  }
  for (const apply::Handed* file : handed) {
    if (Status name = check_file_name(file->file_name); !name.ok())
      return std::move(name.failure());
  }
  Result<std::string> found = road.folder();
  if (!found.ok()) return std::move(found.failure());
  const std::string& folder = found.value();
  if (Status made = road.make_folder(folder); !made.ok())
    return toolbox::write_failure(toolbox::WriteStep::create_folder, folder, {}, made.failure());
  Result<toolbox::FileLock> lock = lock_wallpapers_folder(folder);
  if (!lock.ok()) return std::move(lock.failure());
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < handed.size(); ++i) {
    const std::string& name = handed[i]->file_name;
    if (Status written = toolbox::replace_file(folder, name, apply.files[i]); !written.ok())
      return toolbox::write_failure(toolbox::WriteStep::store, folder, name, written.failure());
    paths.push_back(join_path(folder, name));
  }
  const DesktopPicture picture = desktop_picture(apply, handed, paths);
  if (Status applied = road.set(picture); !applied.ok()) return std::move(applied.failure());
  if (lock.value().held()) tidy_after_setting(folder, paths, road.shown);

  PlannedOutcome outcome;
  for (const std::string& path : paths) outcome.paths.push_back(lossy_utf8(path));
  if (keep != nullptr) {
    const auto kept = keep->change([&](keep::Kept& store) {
      keep::Applied applied = apply.applied;
      applied.when = now;
      applied.spread = apply.plan->spread;
      applied.monitor = apply.plan->monitor;
      keep::record_applied(store, std::move(applied));
      for (keep::MonitorShows shows : apply.plan->shown) {
        shows.when = now;
        keep::record_shown(store, std::move(shows));
      }
      if (apply.plan->spread != screens::Spread::monitor) store.spread_choice = apply.plan->spread;
      return toolbox::success();
    });
    if (!kept.ok()) {
      outcome.notice = kept.error();
    } else if (!kept.value().notice.empty()) {
      outcome.notice = kept.value().notice;
    }
  }
  return outcome;
}

std::string PlanShelf::put(Shelved shelved) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device entropy;
  std::string id;
  for (int i = 0; i < 4; ++i) {
    const unsigned value = entropy();
    for (int shift = 0; shift < 32; shift += 4) id.push_back(kHex[(value >> shift) & 0xF]);
  }
  const std::lock_guard lock(mutex_);
  if (plans_.size() >= kMostPlans) plans_.erase(plans_.begin());
  plans_.emplace_back(id, std::make_unique<Shelved>(std::move(shelved)));
  return id;
}

std::unique_ptr<PlanShelf::Shelved> PlanShelf::take(std::string_view id) {
  const std::lock_guard lock(mutex_);
  const auto found =
      std::ranges::find_if(plans_, [&](const auto& entry) { return entry.first == id; });
  if (found == plans_.end()) return nullptr;
  std::unique_ptr<Shelved> shelved = std::move(found->second);
  plans_.erase(found);
  return shelved;
}

PlanShelf& plan_shelf() {
  static PlanShelf shelf;
  return shelf;
}

std::string utc_now() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace korva::commands
