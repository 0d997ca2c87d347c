#include "commands/dispatch.hpp"

#include <simdjson.h>

#include "commands/wallpaper_arguments.hpp"
#include "commands/wallpaper_commands.hpp"
#include "language/translate.hpp"
#include "pixels/uploads.hpp"
#include "toolbox/text.hpp"

namespace korva::commands {
using toolbox::Failure;
using toolbox::lossy_utf8;
using toolbox::Result;
using toolbox::Status;

namespace {

constexpr std::string_view kSave = "save_wallpaper";
constexpr std::string_view kSet = "set_wallpaper";
constexpr std::string_view kScreenInfo = "screen_info";
constexpr std::string_view kShowDownload = "show_download";
constexpr std::string_view kPicture = "picture";
constexpr std::string_view kDarkPicture = "darkPicture";

// `result` holds the success value as JSON text.
void answer(bridge::Reply& reply, const Result<std::string>& result) {
  if (result.ok()) {
    reply.resolve(result.value());
  } else {
    // Error texts are built as UTF-8; make sure, since the bridge quotes them as JSON.
    reply.reject(lossy_utf8(result.error()));
  }
}

Result<std::string> as_json_text(Result<std::string> path) {
  if (!path.ok()) return std::move(path.failure());
  return bridge::json_quote(path.value());
}

// A picture handed over as pixels stands for the byte array of its file:
// `picture` for `bytes`, `darkPicture` for `darkBytes`. Taken before anything
// else is decoded, so that a call refused for its other arguments still
// frees the picture; the refusals themselves stay those of the bytes.
struct Stand {
  std::string_view picture;
  std::string_view bytes;
};
constexpr Stand kStands[] = {{kPicture, "bytes"}, {kDarkPicture, "darkBytes"}};

Status take_pictures(bridge::Invocation& call, const Platform& platform) {
  for (const Stand stand : kStands) {
    // save_wallpaper ignores the dark picture, as it ignores darkBytes.
    if (stand.picture == kDarkPicture && !takes_dark_picture(call.command)) continue;
    auto name = decode_optional_string_argument(call.args_json, stand.picture, call.command);
    if (!name.ok()) return std::move(name.failure());
    if (!name.value()) continue;
    if (!platform.take_picture) return Failure{language::tr("a imagem não pode ser recebida aqui")};
    Result<std::vector<std::uint8_t>> file = platform.take_picture(*name.value());
    if (!file.ok()) return std::move(file.failure());
    call.byte_arguments.push_back(
        bridge::ByteArgument{std::string(stand.bytes), std::move(file.value())});
  }
  return toolbox::success();
}

Result<std::string> run(bridge::Invocation& call, const Platform& platform) {
  if (call.command == kScreenInfo) {
    ScreenFacts facts;
    if (platform.largest_monitor) facts.monitor = platform.largest_monitor();
    if (platform.keeps_dark_style_picture)
      facts.dark_style_picture = platform.keeps_dark_style_picture();
    return screen_info_json(facts);
  }
  if (call.command == kShowDownload) {
    auto path = decode_string_argument(call.args_json, "path", call.command);
    if (!path.ok()) return std::move(path.failure());
    Status shown = show_download(path.value(), platform.show_file);
    if (!shown.ok()) return std::move(shown.failure());
    return std::string("null");
  }
  if (Status taken = take_pictures(call, platform); !taken.ok()) return std::move(taken.failure());
  auto arguments = decode_wallpaper_arguments(call);
  if (!arguments.ok()) return std::move(arguments.failure());
  if (call.command == kSave) return as_json_text(save_wallpaper(arguments.value()));
  return as_json_text(set_wallpaper(arguments.value(), platform.picture_road));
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
  std::vector<std::string> names;
  if (call.command != kSave && call.command != kSet) return names;
  for (const Stand stand : kStands) {
    if (stand.picture == kDarkPicture && !takes_dark_picture(call.command)) continue;
    auto name = decode_optional_string_argument(call.args_json, stand.picture, call.command);
    if (name.ok() && name.value()) names.push_back(std::move(*name.value()));
  }
  return names;
}

std::optional<std::string> unheard_answer(std::string_view command, bool resolved,
                                          std::string_view answer) {
  if (!resolved) return std::string(answer);
  if (command != kSave && command != kSet) return std::nullopt;
  const std::optional<std::string> path = json_string(answer);
  if (!path) return std::nullopt;
  // TRANSLATORS: %s is the file's path.
  return language::fill(command == kSave ? language::tr("O download foi salvo em %s.")
                                         : language::tr("O papel de parede foi definido: %s."),
                        {*path});
}

Platform platform() {
  return Platform{platform_picture_road(), nullptr, desktop_keeps_dark_style_picture,
                  platform_file_shower(),
                  [](std::string_view picture) { return pixels::page_pictures().take(picture); }};
}

bool takes(std::string_view command) {
  return command == kSave || command == kSet || command == kScreenInfo || command == kShowDownload;
}

bool runs_desktop_tools(std::string_view command) { return command == kSet; }

bool asks_for_monitor(std::string_view command) { return command == kScreenInfo; }

bool handle(bridge::Invocation& call, bridge::Reply& reply, const Platform& platform) {
  if (!takes(call.command)) return false;
  answer(reply, run(call, platform));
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
