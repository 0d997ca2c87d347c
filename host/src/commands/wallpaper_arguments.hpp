// Decoding the arguments of save_wallpaper and set_wallpaper from the call's JSON text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command_handler.hpp"
#include "toolbox/result.hpp"

namespace korva::commands {

// set_wallpaper's picture for the desktop's dark style.
struct DarkPicture {
  std::vector<std::uint8_t> bytes;  // `darkBytes`: the file content
  std::string filename;             // `darkFilename`: checked later by check_file_name
};

struct WallpaperArguments {
  std::vector<std::uint8_t> bytes;  // `bytes`: the file content
  std::string filename;             // `filename`: checked later by check_file_name
  // Pictures::light_and_dark only: `darkBytes` and `darkFilename`, the
  // picture for the desktop's dark style. Optional: both keys or neither;
  // then decoded and refused by the same rules as `bytes` and `filename`,
  // after them.
  std::optional<DarkPicture> dark = {};
};

// The pictures a command takes: one (save_wallpaper), or a light one and
// perhaps a dark one (set_wallpaper). A command that takes one ignores the
// dark picture's keys like any other.
enum class Pictures { one, light_and_dark };

// Decodes `bytes` (an array of integers 0–255) and then `filename` (a string)
// from the JSON object `args_json`, then for Pictures::light_and_dark
// `darkBytes` and `darkFilename` when either is there; other keys are ignored,
// and of a repeated `bytes` the first counts. `command` names the command in
// the texts. Failures carry the bridge's argument error text for the
// first argument at fault, `bytes` before `filename`. For a missing key:
//
//     invalid args `bytes` for command `set_wallpaper`:
//     command set_wallpaper missing required key bytes
//
// and for a wrong value, the same prefix with the fault and the value found:
//
//     invalid args `bytes` for command `set_wallpaper`:
//     expected an integer from 0 to 255 at element 3, found 256
//
// (each text is one line; it is broken here only for reading).
//
// The numbers go straight from the text into the byte buffer (simdjson On
// Demand, no document tree). A large array is decoded in windows of
// `window` bytes of text, so the parser's index of the text stays small: a 4K
// export is 40–80 MB of JSON, and indexing it whole would take twice that again.
// Any text the windows cannot take on the spot (malformed, wrong values, an odd
// layout) is decoded whole instead, so results and error texts never depend on
// the window. `args_json` may be padded in place (its capacity grows), its
// content is left as it was.
toolbox::Result<WallpaperArguments> decode_wallpaper_arguments(std::string& args_json,
                                                               std::string_view command,
                                                               Pictures pictures);

inline constexpr std::size_t kDefaultDecodeWindow = std::size_t{128} << 10;

// As above with a chosen window (at least 16 bytes); the fuzzer and the tests
// use small windows to exercise the seams between windows.
toolbox::Result<WallpaperArguments> decode_wallpaper_arguments(std::string& args_json,
                                                               std::string_view command,
                                                               Pictures pictures,
                                                               std::size_t window);

// The file of a picture that a page handed over as pixels, by the name its
// call gives it (pixels::Uploads::take), or what went wrong with it.
using PictureTaker =
    std::function<toolbox::Result<std::vector<std::uint8_t>>(std::string_view picture)>;

// The arguments that name pictures handed over as pixels: `picture` stands
// for `bytes`, and for Pictures::light_and_dark `darkPicture` for `darkBytes`.
inline constexpr std::string_view kPictureKey = "picture";
inline constexpr std::string_view kDarkPictureKey = "darkPicture";

// A call as the bridge hands it over. The pictures it names are taken first,
// so that a call refused for its other arguments still frees them: each is
// the file `take` gives for it (a name that is not a string is refused as an
// argument; without a `take`, a named picture cannot be received), and stands
// for the byte array of its key. The rest is decoded from `call.args_json` as
// above, with the same errors in the same order.
toolbox::Result<WallpaperArguments> decode_wallpaper_call(bridge::Invocation& call,
                                                          Pictures pictures,
                                                          const PictureTaker& take);

// The names of the pictures that `args_json` of `command` names (see
// decode_wallpaper_call), for the caller to claim before the call runs; names
// that do not decode are left to the decoder's refusal.
std::vector<std::string> picture_names(std::string& args_json, std::string_view command,
                                       Pictures pictures);

// Decodes the string argument `key` of `command` from the JSON object
// `args_json`, with the bridge's argument error texts (as for `filename`).
toolbox::Result<std::string> decode_string_argument(std::string& args_json, std::string_view key,
                                                    std::string_view command);

// The same for an argument that may be left out: nothing when the key is
// missing (or the text is no object, which the other decoders report).
toolbox::Result<std::optional<std::string>> decode_optional_string_argument(
    std::string& args_json, std::string_view key, std::string_view command);

// The reference: the whole text indexed at once. Same results as the windowed decoder.
toolbox::Result<WallpaperArguments> decode_wallpaper_arguments_whole(std::string& args_json,
                                                                     std::string_view command,
                                                                     Pictures pictures);

}  // namespace korva::commands
