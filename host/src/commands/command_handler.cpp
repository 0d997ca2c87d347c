#include "commands/command_handler.hpp"

#include "commands/arguments.hpp"
#include "commands/text.hpp"
#include "commands/wallpaper_commands.hpp"

namespace korva::commands {
namespace {

void answer(bridge::Reply& reply, const Result<std::string>& result) {
  if (result.ok()) {
    reply.resolve(bridge::json_quote(result.value()));
  } else {
    // Error texts are built as UTF-8; make sure, since the bridge quotes them as JSON.
    reply.reject(lossy_utf8(result.error()));
  }
}

}  // namespace

bool takes(std::string_view command) { return command == "save_wallpaper" || command == "set_wallpaper"; }

bool runs_desktop_tools(std::string_view command) { return command == "set_wallpaper"; }

bool handle(bridge::Invocation& call, bridge::Reply& reply,
            const DesktopPictureSetter& set_picture) {
  if (!takes(call.command)) return false;
  const bool save = call.command == "save_wallpaper";

  Result<std::string> outcome = [&]() -> Result<std::string> {
    auto arguments = decode_wallpaper_arguments(call);
    if (!arguments.ok()) return std::move(arguments.failure());
    return save ? save_wallpaper(arguments.value()) : set_wallpaper(arguments.value(), set_picture);
  }();
  answer(reply, outcome);
  return true;
}

bool handle(bridge::Invocation& call, bridge::Reply& reply) {
  return handle(call, reply, platform_desktop_picture_setter());
}

}  // namespace korva::commands
