// Painting a composition and setting it as the desktop picture, over every
// monitor as its plan says (plan.hpp): the command line's apply and the
// wallpaper of the day. What needs a display or the desktop (painting, setting
// the picture, the monitors, what the desktop can do, the store) comes in as
// services, so that this runs in unit tests without any.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "apply/plan.hpp"
#include "catalogue/catalogue.hpp"
#include "keep/kept.hpp"
#include "screens/monitors.hpp"
#include "toolbox/result.hpp"

namespace korva::apply {

using Png = std::vector<std::uint8_t>;

// One picture for the engine to paint: a composition at a size.
struct Painting {
  catalogue::Composition composition;
  toolbox::PixelSize size;
};

struct PictureServices {
  // Paints each with the pages' engine; the PNG bytes in the same order, or
  // one failure text (no display, the web view failed).
  std::function<toolbox::Result<std::vector<Png>>(std::span<const Painting>)> paint;
  // Paints a plan's canvases: the file of each picture it hands over, in
  // handed_files() order.
  std::function<toolbox::Result<std::vector<Png>>(const Plan&)> paint_plan;
  // Writes a painted plan's files and sets them exactly as the application's
  // apply does, and keeps it as `applied` (commands::set_planned_wallpaper).
  // Returns the paths written, one per line.
  std::function<toolbox::Result<std::string>(const Plan& plan, std::vector<Png> files,
                                             const keep::Applied& applied)>
      set_plan;
  // The monitors as they are; empty when none is known.
  std::function<screens::Monitors()> monitors;
  // What the running desktop can do with several monitors, and whether it
  // repaints them all when one alone is set (PlanRequest).
  std::function<screens::Spreading()> spreading;
  std::function<bool()> repaints_every_monitor;
  // What the store holds now (empty when there is none).
  std::function<keep::Kept()> kept;
  // Whether the running desktop keeps a separate picture for its dark style.
  std::function<bool()> desktop_keeps_dark_picture;
};

// Plans `request` over the monitors (plan_pictures, with what Korva
// remembers they show), paints the plan and sets it, kept as applied by `by`.
// Returns what set_plan returned; a plan or a painting that fails sets
// nothing.
toolbox::Result<std::string> paint_and_set(const PlanRequest& request, keep::AppliedBy by,
                                           const PictureServices& services);

}  // namespace korva::apply
