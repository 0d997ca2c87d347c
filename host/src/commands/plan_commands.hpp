// The commands of an apply over several monitors: picture_plan (what the page
// is to paint, apply/plan.hpp) and set_wallpaper's form with a plan (the
// pictures painted for it, set as the plan says). The bridge's texts for
// arguments, as the other commands have them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "apply/plan.hpp"
#include "bridge/command_handler.hpp"
#include "commands/platform.hpp"
#include "toolbox/result.hpp"

namespace korva::commands {

// picture_plan {pattern, palette, seed, inverted, id?, filename, spread, monitor?, pair}:
// the plan over the platform's monitors, shelved (plan_shelf()) for the
// set_wallpaper that follows; the answer {"plan": id, "canvases": [...]}.
toolbox::Result<std::string> run_picture_plan(bridge::Invocation& call, const Platform& platform);

// Whether a set_wallpaper call is of the plan form ({"plan": id, "pictures": [...]}).
bool names_a_plan(std::string& args_json);

// set_wallpaper {plan, pictures}: takes every picture (all of them, also when
// the call is refused), then sets them as the shelved plan says. The answer:
// the first file's path, as a JSON string.
toolbox::Result<std::string> run_set_planned(bridge::Invocation& call, const Platform& platform);

// The pictures a plan call names (its `pictures`), to be claimed where it arrives.
std::vector<std::string> planned_picture_names(std::string& args_json);

// The plan's canvases as the pages paint them (js/handover.js, paintPlanForHost).
std::string plan_json(const std::string& id, const apply::Plan& plan);

}  // namespace korva::commands
