#include "commands/dispatch.hpp"

#include <simdjson.h>

#include "commands/plan_commands.hpp"
#include "language/translate.hpp"
#include "toolbox/text.hpp"

namespace korva::commands {
using toolbox::lossy_utf8;
using toolbox::Result;

namespace {

// `result` holds the success value as JSON text.
void answer(bridge::Reply& reply, const Result<std::string>& result) {
  if (result.ok()) {
    reply.resolve(result.value());
  } else {
    // Error texts are built as UTF-8; make sure, since the bridge quotes them as JSON.
    reply.reject(lossy_utf8(result.error()));
  }
}

// A resolved call's JSON string (the path the commands answer with).
std::optional<std::string> json_string(std::string_view json) {
  simdjson::ondemand::parser parser;
  const simdjson::padded_string padded(json);
  simdjson::ondemand::document document;
  std::string_view text;
  if (parser.iterate(padded).get(document) != simdjson::SUCCESS ||
      document.get_string().get(text) != simdjson::SUCCESS)
    return std::nullopt;
  return std::string(text);
}

}  // namespace

std::vector<std::string> pictures_named(bridge::Invocation& call) {
  const Command* command = find_command(call.command);
  if (command == nullptr || !command->pictures) return {};
  if (names_a_plan(call.args_json)) return planned_picture_names(call.args_json);
  return picture_names(call.args_json, call.command, *command->pictures);
}

std::optional<std::string> unheard_answer(std::string_view command, bool resolved,
                                          std::string_view answer) {
  if (!resolved) return std::string(answer);
  const Command* row = find_command(command);
  if (row == nullptr || row->unheard_success == nullptr) return std::nullopt;
  const std::optional<std::string> path = json_string(answer);
  if (!path) return std::nullopt;
  return language::fill(language::tr(row->unheard_success), {*path});
}

bool handle(bridge::Invocation& call, bridge::Reply& reply, const Platform& platform) {
  const Command* command = find_command(call.command);
  if (command == nullptr) return false;
  answer(reply, command->run(*command, call, platform));
  return true;
}

bool handle(bridge::Invocation& call, bridge::Reply& reply) {
  return handle(call, reply, platform());
}

bool handle(bridge::Invocation& call, bridge::Reply& reply,
            const DesktopPictureSetter& set_picture) {
  Platform chosen = platform();
  chosen.picture_road = road_with_setter(set_picture);
  return handle(call, reply, chosen);
}

}  // namespace korva::commands
