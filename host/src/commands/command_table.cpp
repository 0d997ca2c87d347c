#include "commands/command_table.hpp"

#include <utility>

#include "commands/keep_commands.hpp"
#include "commands/plan_commands.hpp"
#include "commands/planned_wallpaper.hpp"
#include "commands/screen_info.hpp"
#include "commands/show_download.hpp"
#include "commands/wallpaper_commands.hpp"
#include "language/translate.hpp"

namespace korva::commands {
using toolbox::Result;
using toolbox::Status;

namespace {

// The path a command replies, as a JSON string.
Result<std::string> as_json_text(Result<std::string> path) {
  if (!path.ok()) return std::move(path.failure());
  return bridge::json_quote(path.value());
}

Result<std::string> run_save_wallpaper(const Command& command, bridge::Invocation& call,
                                       const Platform& platform) {
  auto arguments = decode_wallpaper_call(call, *command.pictures, platform.take_picture);
  if (!arguments.ok()) return std::move(arguments.failure());
  return as_json_text(save_wallpaper(arguments.value()));
}

Result<std::string> run_set_wallpaper(const Command& command, bridge::Invocation& call,
                                      const Platform& platform) {
  if (names_a_plan(call.args_json)) return run_set_planned(call, platform);
  auto arguments = decode_wallpaper_call(call, *command.pictures, platform.take_picture);
  if (!arguments.ok()) return std::move(arguments.failure());
  return as_json_text(set_wallpaper(arguments.value(), platform.picture_road));
}

// It takes no arguments.
Result<std::string> run_screen_info(const Command&, bridge::Invocation&, const Platform& platform) {
  ScreenFacts facts;
  if (platform.largest_monitor) facts.monitor = platform.largest_monitor();
  if (platform.keeps_dark_style_picture)
    facts.dark_style_picture = platform.keeps_dark_style_picture();
  if (platform.monitors) facts.monitors = platform.monitors();
  if (facts.monitors.size() > 1) {
    if (platform.window_monitor) facts.current = platform.window_monitor();
    if (platform.spreading) facts.spreading = platform.spreading();
    if (const auto file = store_of(platform)) {
      if (auto read = file->read(); read.ok()) facts.shown = std::move(read.value().kept.monitors);
    }
  }
  return screen_info_json(facts);
}

Result<std::string> run_show_download(const Command&, bridge::Invocation& call,
                                      const Platform& platform) {
  auto path = decode_string_argument(call.args_json, "path", call.command);
  if (!path.ok()) return std::move(path.failure());
  Status shown = show_download(path.value(), platform.show_file);
  if (!shown.ok()) return std::move(shown.failure());
  return std::string("null");
}

// It takes no arguments.
// The store of `platform`; its text when there is none.
Result<keep::KeepFile> store_or_text(const Platform& platform) {
  if (!platform.keep_file) return toolbox::Failure{"this host keeps nothing"};
  return platform.keep_file();
}

Result<std::string> run_kept(const Command&, bridge::Invocation&, const Platform& platform) {
  auto file = store_or_text(platform);
  if (!file.ok()) return std::move(file.failure());
  return kept_json(file.value());
}

Result<std::string> run_favourite(const Command& command, bridge::Invocation& call,
                                  const Platform& platform) {
  auto file = store_or_text(platform);
  if (!file.ok()) return std::move(file.failure());
  return change_favourite(file.value(), call.args_json, command.name,
                          platform.now ? platform.now() : utc_now());
}

constexpr Command kCommands[] = {
    {
        .name = "save_wallpaper",
        .run = run_save_wallpaper,
        .pictures = Pictures::one,
        // TRANSLATORS: %s is the file's path.
        .unheard_success = language::N_("O download foi salvo em %s."),
    },
    {
        .name = "set_wallpaper",
        .run = run_set_wallpaper,
        .pictures = Pictures::light_and_dark,
        .runs_desktop_tools = true,
        // TRANSLATORS: %s is the file's path.
        .unheard_success = language::N_("O papel de parede foi definido: %s."),
    },
    {
        .name = "picture_plan",
        .run = [](const Command&, bridge::Invocation& call,
                  const Platform& platform) { return run_picture_plan(call, platform); },
        .asks_for_monitor = true,
    },
    {
        .name = "screen_info",
        .run = run_screen_info,
        .asks_for_monitor = true,
    },
    {
        .name = "show_download",
        .run = run_show_download,
    },
    {
        .name = "kept",
        .run = run_kept,
    },
    {
        .name = "favourite",
        .run = run_favourite,
    },
};

}  // namespace

std::span<const Command> command_table() { return kCommands; }

const Command* find_command(std::string_view name) {
  for (const Command& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace korva::commands
