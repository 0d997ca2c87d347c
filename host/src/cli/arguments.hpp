// The command line: `korva` alone starts the application; otherwise a
// subcommand with its options. Parsing resolves everything it can without a
// display (catalogue ids, pattern and palette names, sizes, dates), so that a
// usage error is found before anything is painted.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "catalogue/catalogue.hpp"
#include "daily/rule.hpp"
#include "screens/monitors.hpp"
#include "screens/screen_size.hpp"

namespace korva::cli {

// Exit statuses.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

inline constexpr std::int64_t kMaxSeed = 2147483647;

// The picture a render or apply paints, and the file name the application's
// apply gives it: "korva-<id>.png" for a catalogue entry, "korva-custom-<seed>.png"
// for a composition (the create page's name, whatever the mode).
struct Picture {
  catalogue::Composition composition;
  std::string file_name;
  std::string id;  // the catalogue id, empty for a composition
};

struct StartApplication {};
struct ShowText {
  std::string text;  // help or version, for standard output
};
struct RenderCommand {
  Picture picture;
  toolbox::PixelSize size = screens::kDefaultPicture;
  std::string output;
};
struct ApplyCommand {
  Picture picture;
  std::optional<toolbox::PixelSize> size;  // for the screen when not given
  bool pair = false;
  // Over several monitors: each its own (the default), --span, or --monitor NAME.
  screens::Spread spread = screens::Spread::each;
  std::string monitor;
};
struct DailyCommand {
  std::optional<daily::Date> date;  // today when not given
  bool apply = false;               // --apply; else --print, unless it is given neither
  // --from-favourites on|off: whether the picture of the day comes from the
  // favourites from now on (alone, it only says so).
  std::optional<bool> from_favourites;
  bool print = true;  // --print, or neither of them without --from-favourites
};
struct ListCommand {};
struct MonitorsCommand {};
struct FavouritesCommand {
  enum class Action { list, add, remove };
  Action action = Action::list;
  Picture picture;  // add and remove
};
struct HistoryCommand {};

using Command = std::variant<StartApplication, ShowText, RenderCommand, ApplyCommand, DailyCommand,
                             ListCommand, MonitorsCommand, FavouritesCommand, HistoryCommand>;

// A usage error: the one line for standard error (without the "korva: " prefix).
struct UsageError {
  std::string message;
};

// `arguments` are those after the program name.
std::variant<Command, UsageError> parse_command_line(std::span<const std::string_view> arguments);

// The picture of a catalogue entry, as --id names it: its composition,
// "korva-<id>.png" and its id.
Picture catalogue_picture(const catalogue::Wallpaper& entry);

// The picture of a composition: the catalogue entry with exactly its four
// inputs, if there is one (so that a code of an entry gives that entry), else
// "korva-custom-<seed>.png" without an id.
Picture composition_picture(const catalogue::Composition& composition);

// "WxH" with each side from 1 up to screens::kLargestPicture's.
std::optional<toolbox::PixelSize> parse_size(std::string_view text);

// `size` as --size takes it: "7680x4320".
std::string size_text(toolbox::PixelSize size);

}  // namespace korva::cli
