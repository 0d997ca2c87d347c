/*
 * Answers two page calls with JSON text built by hand: one lists the kept favourites and history,
 * the other marks or unmarks one favourite. A listing reads the store once and writes every entry
 * as shared leading fields followed by its own. A change decodes and checks its arguments in full
 * before the store is touched, then edits the kept data in the callback given to KeepFile::change
 * and answers from what that change returned. Failures are passed up as they come, so the page
 * sees either the bridge's argument text or the store's own.
 */
#include "commands/keep_commands.hpp"

#include <simdjson.h>

#include <utility>

#include "bridge/command_handler.hpp"
#include "catalogue/catalogue.hpp"
#include "catalogue/share_code.hpp"
#include "toolbox/json_text.hpp"
#include "toolbox/text.hpp"

namespace korva::commands {
using toolbox::Failure;
using toolbox::json_quote;
using toolbox::Result;

namespace {

// Bounds how much of a page's value a refusal quotes, so that a huge string or number cannot flood
// the message.
constexpr std::size_t kExcerptLimit = 60;

Failure argument_failure(std::string_view argument, std::string_view command,
                         std::string_view reason) {
  return Failure{bridge::invalid_args_message(argument, command, reason)};
}

// What a value is, for the refusals: its kind and, for scalars, its JSON text.
std::string describe(simdjson::dom::element value) {
  switch (value.type()) {
    case simdjson::dom::element_type::ARRAY:
      return "an array";
    case simdjson::dom::element_type::OBJECT:
      return "an object";
    case simdjson::dom::element_type::STRING:
      // The minified form keeps the quotes and escapes, so an empty string still shows up in the
      // message as "".
      return "the string " + toolbox::shortened(simdjson::minify(value), kExcerptLimit);
    case simdjson::dom::element_type::NULL_VALUE:
      return "null";
    case simdjson::dom::element_type::BOOL:
      return simdjson::minify(value);
    // Only the number kinds are left here: signed, unsigned and floating point.
    default:
      return "the number " + toolbox::shortened(simdjson::minify(value), kExcerptLimit);
  }
}

// The fields every entry of the answer starts with.
std::string composition_fields(const catalogue::Composition& composition, const std::string& id) {
  // Leaves out the braces: the caller opens the object and appends its own fields, each starting
  // with a comma. An empty id means the composition has no catalogue entry and becomes null.
  return "\"code\":" + json_quote(catalogue::share_code(composition)) +
         ",\"id\":" + (id.empty() ? std::string("null") : json_quote(id)) +
         ",\"pattern\":" + std::to_string(composition.pattern) +
         ",\"palette\":" + std::to_string(composition.palette) +
         ",\"seed\":" + std::to_string(composition.seed) +
         ",\"inverted\":" + (composition.inverted ? "true" : "false");
}

struct FavouriteCall {
  catalogue::Composition composition;
  std::string id;
  bool on = false;
};

// Faults of the whole text, such as malformed JSON or a value that is no object, are reported
// under "code", the first argument needed. The order of checks matters for `id`, which is compared
// with the composition decoded from `code`.
Result<FavouriteCall> decode_favourite(std::string_view args_json, std::string_view command) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  // The padded copy may go once parsing is done because the DOM keeps its own strings, but every
  // element and string view below is valid only while `parser` lives.
  if (const auto error = parser.parse(simdjson::padded_string(args_json)).get(root)) {
    return argument_failure("code", command,
                            std::string("malformed JSON (") + simdjson::error_message(error) + ")");
  }
  simdjson::dom::object object;
  if (root.get_object().get(object) != simdjson::SUCCESS)
    return argument_failure("code", command, "expected an object, found " + describe(root));

  FavouriteCall call;
  simdjson::dom::element code;
  if (object["code"].get(code) != simdjson::SUCCESS)
    return argument_failure("code", command, bridge::missing_key_reason(command, "code"));
  std::string_view code_text;
  if (code.get_string().get(code_text) != simdjson::SUCCESS)
    return argument_failure("code", command, "expected a string, found " + describe(code));
  const auto composition = catalogue::composition_of_code(code_text);
  if (!composition) return argument_failure("code", command, "no share code: " + describe(code));
  call.composition = *composition;

  simdjson::dom::element id;
  // A missing id is accepted and leaves call.id empty. An id that is present must be a string, so
  // an explicit null is refused.
  if (object["id"].get(id) == simdjson::SUCCESS) {
    std::string_view id_text;
    if (id.get_string().get(id_text) != simdjson::SUCCESS)
      return argument_failure("id", command, "expected a string, found " + describe(id));
    const catalogue::Wallpaper* entry = catalogue::find_wallpaper(id_text);
    // Knowing the id is not enough: its entry must have the very composition of the code, or a
    // favourite could be stored under the name of a different wallpaper.
    if (entry == nullptr || !(entry->composition == call.composition)) {
      return argument_failure("id", command,
                              "no catalogue entry of the code's composition: " + describe(id));
    }
    // Copied because id_text points into the parser, which ends with this function.
    call.id = std::string(id_text);
  }

  simdjson::dom::element on;
  if (object["on"].get(on) != simdjson::SUCCESS)
    return argument_failure("on", command, bridge::missing_key_reason(command, "on"));
  if (on.get_bool().get(call.on) != simdjson::SUCCESS)
    return argument_failure("on", command, "expected true or false, found " + describe(on));
  return call;
}

}  // namespace

Result<std::string> kept_json(const keep::KeepFile& file) {
  auto reading = file.read();
  if (!reading.ok()) return std::move(reading.failure());
  const keep::Kept& kept = reading.value().kept;
  std::string json = "{\"favourites\":[";
  for (const keep::Favourite& favourite : kept.favourites) {
    // Comparing addresses finds the first entry without a counter, so a comma goes before each
    // entry but that one. With an empty list the body does not run and front() is not called.
    if (&favourite != &kept.favourites.front()) json += ',';
    json += '{' + composition_fields(favourite.composition, favourite.id) +
            ",\"added\":" + json_quote(favourite.added) + '}';
  }
  json += "],\"history\":[";
  for (const keep::Applied& applied : kept.history) {
    if (&applied != &kept.history.front()) json += ',';
    // The monitor's name is written only for a spread of one monitor; with another spread the
    // field is null, whatever applied.monitor holds.
    json += '{' + composition_fields(applied.composition, applied.id) +
            ",\"when\":" + json_quote(applied.when) +
            ",\"spread\":" + json_quote(keep::spread_name(applied.spread)) + ",\"monitor\":" +
            (applied.spread == keep::Spread::monitor ? json_quote(applied.monitor) : "null") +
            ",\"by\":" + json_quote(keep::applier_name(applied.by)) + '}';
  }
  const std::string& notice = reading.value().notice;
  json += "],\"notice\":" + (notice.empty() ? std::string("null") : json_quote(notice)) + '}';
  return json;
}

Result<std::string> change_favourite(const keep::KeepFile& file, std::string_view args_json,
                                     std::string_view command, const std::string& now) {
  auto call = decode_favourite(args_json, command);
  if (!call.ok()) return std::move(call.failure());
  const FavouriteCall& wanted = call.value();
  // Works on the data the store hands in, and the returned status tells the store whether the edit
  // was accepted.
  auto written = file.change([&wanted, &now](keep::Kept& kept) -> toolbox::Status {
    if (!wanted.on) {
      // Unmarking reports success whether or not the composition was marked, so repeating the call
      // does no harm.
      keep::remove_favourite(kept, wanted.composition);
      return toolbox::success();
    }
    return keep::add_favourite(kept, keep::Favourite{wanted.composition, wanted.id, now});
  });
  if (!written.ok()) return std::move(written.failure());
  // Looked up in the data after the change instead of echoing wanted.on, so the page shows what
  // the store really holds.
  const bool on = keep::find_favourite(written.value().kept, wanted.composition) != nullptr;
  return std::string(on ? "{\"on\":true}" : "{\"on\":false}");
}

}  // namespace korva::commands
