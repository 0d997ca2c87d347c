/*
 * Serves the two calls of an apply over several monitors, which must come in order.
 * run_picture_plan decodes the request, has a plan made for the present monitors, shelves it and
 * answers with its id and the canvases to paint. run_set_planned gets that id back with the
 * painted pictures and sets them. The shelf behind plan_shelf() carries the plan, its monitors and
 * the entry for the history from one call to the other. The small argument readers return a
 * Result, and a failure from one of them ends the call.
 */
#include "commands/plan_commands.hpp"

#include <simdjson.h>

#include <utility>

#include "commands/file_name.hpp"
#include "commands/planned_wallpaper.hpp"
#include "language/translate.hpp"
#include "toolbox/json_text.hpp"

namespace korva::commands {
namespace {

using toolbox::Failure;
using toolbox::Result;

constexpr std::string_view kPlanKey = "plan";
constexpr std::string_view kPicturesKey = "pictures";

Failure invalid(std::string_view argument, std::string_view command, std::string_view reason) {
  return Failure{bridge::invalid_args_message(argument, command, reason)};
}

// The call's arguments as one object, parsed whole (they are a few hundred bytes).
struct Arguments {
  // The object refers into the parser's memory, so the two are kept together and must live equally
  // long.
  simdjson::dom::parser parser;
  simdjson::dom::object object;
};

// Fills `out` in place, because the object would lose its data if it outlived the parser it was
// read with. Malformed JSON and JSON that is no object get the same text.
Result<std::monostate> parse(std::string& args_json, std::string_view command, Arguments& out) {
  simdjson::dom::element root;
  if (out.parser.parse(args_json).get(root) != simdjson::SUCCESS ||
      root.get_object().get(out.object) != simdjson::SUCCESS)
    return invalid("args", command, "expected a JSON object");
  return toolbox::success();
}

Result<std::int64_t> integer(const Arguments& args, std::string_view key, std::string_view command,
                             std::int64_t lowest, std::int64_t highest) {
  simdjson::dom::element value;
  if (args.object[key].get(value) != simdjson::SUCCESS)
    return invalid(key, command, bridge::missing_key_reason(command, key));
  std::int64_t number = 0;
  // Both bounds are allowed. With 0 to 2147483647, the value 2147483647 passes, while 2147483648,
  // -1 and 1.0 are refused, the last because a number written with a fraction is not read as an
  // integer.
  if (value.get_int64().get(number) != simdjson::SUCCESS || number < lowest || number > highest)
    return invalid(
        key, command,
        "expected an integer from " + std::to_string(lowest) + " to " + std::to_string(highest));
  return number;
}

Result<std::string> text(const Arguments& args, std::string_view key, std::string_view command,
                         bool required) {
  simdjson::dom::element value;
  // Only a missing key counts as left out and gives an empty string when optional; a null is
  // present and fails the string check below.
  if (args.object[key].get(value) != simdjson::SUCCESS) {
    if (required) return invalid(key, command, bridge::missing_key_reason(command, key));
    return std::string();
  }
  std::string_view found;
  if (value.get_string().get(found) != simdjson::SUCCESS)
    return invalid(key, command, "expected a string");
  return std::string(found);
}

Result<bool> flag(const Arguments& args, std::string_view key, std::string_view command) {
  simdjson::dom::element value;
  // A missing flag means false, but a value of another kind is refused, not converted.
  if (args.object[key].get(value) != simdjson::SUCCESS) return false;
  bool on = false;
  if (value.get_bool().get(on) != simdjson::SUCCESS)
    return invalid(key, command, "expected true or false");
  return on;
}

std::string rect_json(const screens::Rect& r) {
  return "{\"x\":" + std::to_string(r.x) + ",\"y\":" + std::to_string(r.y) +
         ",\"width\":" + std::to_string(r.width) + ",\"height\":" + std::to_string(r.height) + "}";
}

}  // namespace

// Pieces and handed areas keep the plan's order. The numbers go in as they are; only the id is
// quoted and escaped.
std::string plan_json(const std::string& id, const apply::Plan& plan) {
  std::string json = "{\"plan\":" + toolbox::json_quote(id) + ",\"canvases\":[";
  bool first_canvas = true;
  for (const apply::Canvas& canvas : plan.canvases) {
    json += std::string(first_canvas ? "" : ",") +
            "{\"width\":" + std::to_string(canvas.size.width) +
            ",\"height\":" + std::to_string(canvas.size.height) + ",\"pieces\":[";
    first_canvas = false;
    bool first = true;
    for (const apply::Piece& piece : canvas.pieces) {
      const catalogue::Composition& c = piece.composition;
      json += std::string(first ? "" : ",") + "{\"pattern\":" + std::to_string(c.pattern) +
              ",\"palette\":" + std::to_string(c.palette) + ",\"seed\":" + std::to_string(c.seed) +
              ",\"inverted\":" + (c.inverted ? "true" : "false") +
              ",\"frame\":" + rect_json(piece.frame) + ",\"clip\":" + rect_json(piece.clip) + "}";
      first = false;
    }
    json += "],\"handed\":[";
    // Set again because the pieces have used it up; without this the first handed area would
    // follow a stray comma.
    first = true;
    for (const apply::Handed& handed : canvas.handed) {
      json += std::string(first ? "" : ",") + rect_json(handed.area);
      first = false;
    }
    json += "]}";
  }
  return json + "]}";
}

// Decodes and checks the arguments before the platform is asked about monitors or the store is
// read, so a refused call leaves nothing on the shelf.
Result<std::string> run_picture_plan(bridge::Invocation& call, const Platform& platform) {
  Arguments args;
  const std::string_view command = call.command;
  if (auto parsed = parse(call.args_json, command, args); !parsed.ok())
    return std::move(parsed.failure());
  apply::PlanRequest request;
  const auto pattern = integer(args, "pattern", command, 0, catalogue::kPatternCount - 1);
  if (!pattern.ok()) return Failure{pattern.error()};
  const auto palette = integer(args, "palette", command, 0, catalogue::kPaletteCount - 1);
  if (!palette.ok()) return Failure{palette.error()};
  const auto seed = integer(args, "seed", command, 0, 2147483647);
  if (!seed.ok()) return Failure{seed.error()};
  const auto inverted = flag(args, "inverted", command);
  if (!inverted.ok()) return Failure{inverted.error()};
  // The casts to int only narrow numbers that have passed the range checks above.
  request.composition =
      catalogue::Composition{static_cast<int>(pattern.value()), static_cast<int>(palette.value()),
                             seed.value(), inverted.value()};
  auto id = text(args, "id", command, false);
  if (!id.ok()) return std::move(id.failure());
  auto filename = text(args, "filename", command, true);
  if (!filename.ok()) return std::move(filename.failure());
  // Checked at planning time, before the page spends work on painting pictures for a name that
  // would be refused.
  if (auto checked = check_file_name(filename.value()); !checked.ok())
    return std::move(checked.failure());
  auto spread = text(args, "spread", command, true);
  if (!spread.ok()) return std::move(spread.failure());
  auto monitor = text(args, "monitor", command, false);
  if (!monitor.ok()) return std::move(monitor.failure());
  const auto pair = flag(args, "pair", command);
  if (!pair.ok()) return Failure{pair.error()};
  // The spread's name is matched after all arguments are read, so a wrong kind of `monitor` or
  // `pair` is reported before an unknown spread.
  const auto known_spread = keep::spread_named(spread.value());
  if (!known_spread)
    return invalid("spread", command, "expected \"each\", \"span\" or \"monitor\"");
  request.id = std::move(id.value());
  request.file_name = std::move(filename.value());
  request.spread = *known_spread;
  request.monitor = std::move(monitor.value());
  request.variants = pair.value() ? apply::Variants::light_and_dark : apply::Variants::one;
  // A platform without this callable counts as one that does not repaint every monitor.
  request.repaints_every_monitor =
      platform.repaints_every_monitor && platform.repaints_every_monitor();

  // Missing callables are allowed here too: the plan is then made from an empty monitor list and
  // single spreading.
  const screens::Monitors monitors = platform.monitors ? platform.monitors() : screens::Monitors{};
  const screens::Spreading spreading =
      platform.spreading ? platform.spreading() : screens::Spreading::single;
  keep::Kept kept;
  // Having no store, or one that cannot be read, does not stop the plan; it is made with no
  // remembered monitors.
  if (const auto file = store_of(platform)) {
    if (auto read = file->read(); read.ok()) kept = std::move(read.value().kept);
  }
  auto plan = apply::plan_pictures(request, monitors, spreading, kept.monitors);
  if (!plan.ok()) return std::move(plan.failure());
  keep::Applied applied;
  applied.composition = request.composition;
  // A light and dark pair is noted as inverted whatever the page sent, while request.composition
  // keeps the page's own value.
  if (pair.value()) applied.composition.inverted = true;
  applied.id = request.id;
  applied.by = keep::AppliedBy::window;
  // The monitors are shelved with the plan so that the later call works with the same list the
  // plan was made for.
  PlanShelf::Shelved shelved{std::move(plan.value()), monitors, std::move(applied)};
  // The original moves to the shelf, and the answer needs the plan together with the id that put()
  // gives only afterwards.
  const apply::Plan copy = shelved.plan;
  const std::string shelf_id = plan_shelf().put(std::move(shelved));
  return plan_json(shelf_id, copy);
}

// Looks only at whether the key is there. Text that does not parse gives false, and a plan id of
// the wrong kind gives true and is refused later by run_set_planned.
bool names_a_plan(std::string& args_json) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  simdjson::dom::object object;
  if (parser.parse(args_json).get(root) != simdjson::SUCCESS ||
      root.get_object().get(object) != simdjson::SUCCESS)
    return false;
  simdjson::dom::element plan;
  return object[kPlanKey].get(plan) == simdjson::SUCCESS;
}

// Lenient on purpose of its callers: unreadable arguments give an empty list and entries that are
// not strings are skipped, so the names that can be read are still found. run_set_planned makes
// the strict checks itself.
std::vector<std::string> planned_picture_names(std::string& args_json) {
  std::vector<std::string> names;
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  simdjson::dom::array pictures;
  if (parser.parse(args_json).get(root) != simdjson::SUCCESS ||
      root[kPicturesKey].get_array().get(pictures) != simdjson::SUCCESS)
    return names;
  for (const simdjson::dom::element picture : pictures) {
    std::string_view name;
    if (picture.get_string().get(name) == simdjson::SUCCESS) names.emplace_back(name);
  }
  return names;
}

// After the pictures are taken, faults are reported in this order: the arguments, a plan no longer
// on the shelf, then a picture that could not be taken.
Result<std::string> run_set_planned(bridge::Invocation& call, const Platform& platform) {
  const std::string_view command = call.command;
  // Every picture it names is taken first, so that a refused call frees them.
  std::vector<std::vector<std::uint8_t>> files;
  std::optional<Failure> taking;
  for (const std::string& name : planned_picture_names(call.args_json)) {
    // Without this callable no name could succeed, so the loop stops at the first one.
    if (!platform.take_picture) {
      taking = Failure{language::tr("a imagem não pode ser recebida aqui")};
      break;
    }
    auto file = platform.take_picture(name);
    if (!file.ok()) {
      // Keeps the first failure and goes on taking. Of three names with the second failing, the
      // first and third are still taken, and the second's failure is the one answered.
      if (!taking) taking = std::move(file.failure());
      continue;
    }
    files.push_back(std::move(file.value()));
  }
  Arguments args;
  if (auto parsed = parse(call.args_json, command, args); !parsed.ok())
    return std::move(parsed.failure());
  auto id = text(args, kPlanKey, command, true);
  if (!id.ok()) return std::move(id.failure());
  simdjson::dom::array pictures;
  if (args.object[kPicturesKey].get_array().get(pictures) != simdjson::SUCCESS)
    return invalid(kPicturesKey, command, "expected an array of the pictures' names");
  // planned_picture_names skipped entries that are not strings, so without this check `files`
  // could silently hold fewer pictures than the page listed.
  for (const simdjson::dom::element picture : pictures) {
    if (!picture.is_string())
      return invalid(kPicturesKey, command, "expected an array of the pictures' names");
  }
  // Ownership of the shelved plan passes to this call.
  const std::unique_ptr<PlanShelf::Shelved> shelved = plan_shelf().take(id.value());
  if (!shelved) {
    return Failure{language::tr(
        "o plano de imagens que a página pintou não existe mais; tente definir de novo")};
  }
  // From here on `files` holds one picture for each name, in the order the page listed them.
  if (taking) return std::move(*taking);
  const std::optional<keep::KeepFile> keep = store_of(platform);
  // Holds a pointer into `shelved`, which therefore has to stay alive until set_planned_wallpaper
  // returns.
  PlannedApply apply{&shelved->plan, std::move(files), shelved->monitors, shelved->applied};
  // A null store pointer stands for a platform without a store, and the clock falls back to
  // utc_now() when the platform brings none.
  auto outcome = set_planned_wallpaper(apply, platform.picture_road, keep ? &*keep : nullptr,
                                       platform.now ? platform.now() : utc_now());
  if (!outcome.ok()) return std::move(outcome.failure());
  // front() relies on a successful outcome holding at least one path.
  return bridge::json_quote(outcome.value().paths.front());
}

}  // namespace korva::commands
