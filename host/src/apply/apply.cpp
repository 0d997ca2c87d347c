#include "apply/apply.hpp"

#include <utility>

namespace korva::apply {

toolbox::Result<std::string> paint_and_set(const PlanRequest& request, keep::AppliedBy by,
                                           const PictureServices& services) {
  const screens::Monitors monitors = services.monitors ? services.monitors() : screens::Monitors{};
  const screens::Spreading spreading =
      services.spreading ? services.spreading() : screens::Spreading::single;
  const keep::Kept kept = services.kept ? services.kept() : keep::Kept{};
  PlanRequest planned = request;
  planned.repaints_every_monitor =
      services.repaints_every_monitor && services.repaints_every_monitor();
  auto plan = plan_pictures(planned, monitors, spreading, kept.monitors);
  if (!plan.ok()) return std::move(plan.failure());
  auto painted = services.paint_plan(plan.value());
  if (!painted.ok()) return std::move(painted.failure());
  keep::Applied applied;
  applied.composition = request.composition;
  if (request.variants == Variants::light_and_dark) applied.composition.inverted = true;
  applied.id = request.id;
  applied.by = by;
  return services.set_plan(plan.value(), std::move(painted.value()), applied);
}

}  // namespace korva::apply
