#include "commands/wallpaper_arguments.hpp"

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "bridge/command_handler.hpp"
#include "language/translate.hpp"
#include "toolbox/text.hpp"

namespace korva::commands {
using toolbox::Failure;
using toolbox::Result;
using toolbox::shortened;
using toolbox::Status;
using toolbox::success;

namespace {

namespace od = simdjson::ondemand;

constexpr std::size_t kExcerptLimit = 60;

Failure argument_failure(std::string_view argument, std::string_view command,
                         std::string_view reason) {
  return Failure{bridge::invalid_args_message(argument, command, reason)};
}

std::string malformed(simdjson::error_code error) {
  return std::string("malformed JSON (") + simdjson::error_message(error) + ")";
}

std::string excerpt(std::string_view token) {
  while (!token.empty() && (token.back() == ' ' || token.back() == '\n' || token.back() == '\r' ||
                            token.back() == '\t')) {
    token.remove_suffix(1);
  }
  return shortened(token, kExcerptLimit);
}

// What a value is, for error texts: its kind and, for scalars, its JSON text.
std::string describe(od::json_type type, std::string_view token) {
  switch (type) {
    case od::json_type::array:
      return "an array";
    case od::json_type::object:
      return "an object";
    case od::json_type::string:
      return "the string " + excerpt(token);
    case od::json_type::number:
      return "the number " + excerpt(token);
    case od::json_type::boolean:
      return excerpt(token);
    case od::json_type::null:
      return "null";
  }
  return excerpt(token);
}

std::string describe(od::value& value) {
  od::json_type type{};
  if (value.type().get(type) != simdjson::SUCCESS) return "malformed JSON";
  return describe(type, value.raw_json_token());
}

std::string describe_root(od::document& document) {
  od::json_type type{};
  std::string_view token;
  if (document.type().get(type) != simdjson::SUCCESS ||
      document.raw_json_token().get(token) != simdjson::SUCCESS) {
    return "malformed JSON";
  }
  return describe(type, token);
}

simdjson::padded_string_view padded_view(std::string& text) {
  if (text.capacity() < text.size() + simdjson::SIMDJSON_PADDING)
    text.reserve(text.size() + simdjson::SIMDJSON_PADDING);
  return simdjson::padded_string_view(text.data(), text.size(), text.capacity());
}

// What is decoded: the pictures the command takes, and which of their byte
// arrays are in the output already (the files of pictures handed over).
struct Plan {
  Pictures pictures = Pictures::one;
  bool bytes = false;
  bool dark_bytes = false;
};

constexpr std::string_view kDarkBytes = "darkBytes";
constexpr std::string_view kDarkFilename = "darkFilename";

// Decodes the value of `key` as an array of byte values, appending to `out`.
Status decode_byte_array(od::value& value, std::string_view key, std::string_view command,
                         std::vector<std::uint8_t>& out) {
  od::array array;
  if (const auto error = value.get_array().get(array)) {
    return argument_failure(key, command,
                            error == simdjson::INCORRECT_TYPE
                                ? "expected an array of byte values, found " + describe(value)
                                : malformed(error));
  }
  std::size_t index = 0;
  for (auto element : array) {
    od::value item;
    if (const auto error = element.get(item)) {
      return argument_failure(key, command,
                              malformed(error) + " at element " + std::to_string(index));
    }
    std::uint64_t number = 0;
    if (item.get_uint64().get(number) != simdjson::SUCCESS || number > 255) {
      return argument_failure(key, command,
                              "expected an integer from 0 to 255 at element " +
                                  std::to_string(index) + ", found " + describe(item));
    }
    out.push_back(static_cast<std::uint8_t>(number));
    ++index;
  }
  return success();
}

// Looks `key` up; a missing key is the bridge's missing-key error.
Status find_required(od::object& object, std::string_view key, std::string_view command,
                     od::value& value) {
  if (const auto error = object.find_field_unordered(key).get(value)) {
    return argument_failure(key, command,
                            error == simdjson::NO_SUCH_FIELD
                                ? bridge::missing_key_reason(command, key)
                                : malformed(error));
  }
  return success();
}

Status decode_string(od::object& object, std::string_view key, std::string_view command,
                     std::string& out) {
  od::value value;
  if (Status found = find_required(object, key, command, value); !found.ok()) return found;
  std::string_view text;
  if (const auto error = value.get_string().get(text)) {
    return argument_failure(key, command,
                            error == simdjson::INCORRECT_TYPE
                                ? "expected a string, found " + describe(value)
                                : malformed(error));
  }
  out.assign(text);
  return success();
}

// set_wallpaper's dark-style picture, after `bytes` and `filename`: both keys
// or neither.
Status decode_dark(od::object& object, std::string_view command, const Plan& plan,
                   WallpaperArguments& out) {
  if (!plan.dark_bytes) {
    od::value value;
    const auto error = object.find_field_unordered(kDarkBytes).get(value);
    if (error == simdjson::NO_SUCH_FIELD) {
      // A dark file name without its picture names the missing picture.
      od::value name;
      const auto lookup = object.find_field_unordered(kDarkFilename).get(name);
      if (lookup == simdjson::NO_SUCH_FIELD) return success();
      return argument_failure(kDarkBytes, command,
                              lookup == simdjson::SUCCESS
                                  ? bridge::missing_key_reason(command, kDarkBytes)
                                  : malformed(lookup));
    }
    if (error) return argument_failure(kDarkBytes, command, malformed(error));
    out.dark.emplace();
    if (Status bytes = decode_byte_array(value, kDarkBytes, command, out.dark->bytes); !bytes.ok())
      return bytes;
  }
  return decode_string(object, kDarkFilename, command, out.dark->filename);
}

// The arguments' object; anything else is refused naming `first_key`, the
// argument a command looks up first.
Status open_object(simdjson::padded_string_view json, od::parser& parser,
                   std::string_view first_key, std::string_view command, od::document& document,
                   od::object& object) {
  constexpr std::string_view kNotAnObject = "the arguments are not a JSON object: ";
  if (const auto error = parser.iterate(json).get(document)) {
    return argument_failure(first_key, command,
                            std::string(kNotAnObject) + simdjson::error_message(error));
  }
  if (const auto error = document.get_object().get(object)) {
    return argument_failure(
        first_key, command,
        std::string(kNotAnObject) + (error == simdjson::INCORRECT_TYPE
                                         ? "found " + describe_root(document)
                                         : std::string(simdjson::error_message(error))));
  }
  return success();
}

// Decodes `bytes` (appending to out.bytes) and then `filename`, then the dark
// picture, from one whole document; what `plan` says is given is already in `out`.
Status decode_document(simdjson::padded_string_view json, std::string_view command,
                       od::parser& parser, WallpaperArguments& out, const Plan& plan) {
  od::document document;
  od::object object;
  if (Status opened = open_object(json, parser, "bytes", command, document, object); !opened.ok())
    return opened;

  if (!plan.bytes) {
    od::value bytes;
    if (Status found = find_required(object, "bytes", command, bytes); !found.ok()) return found;
    if (Status decoded = decode_byte_array(bytes, "bytes", command, out.bytes); !decoded.ok())
      return decoded;
  }
  if (Status name = decode_string(object, "filename", command, out.filename); !name.ok())
    return name;
  if (plan.pictures == Pictures::light_and_dark) return decode_dark(object, command, plan, out);
  return success();
}

// A small document assembled from pieces of the text, padded for the parser.
class Scratch {
 public:
  explicit Scratch(std::size_t capacity) { text_.reserve(capacity + simdjson::SIMDJSON_PADDING); }
  Scratch& clear() {
    text_.clear();
    return *this;
  }
  Scratch& append(std::string_view piece) {
    text_.append(piece);
    return *this;
  }
  simdjson::padded_string_view view() { return padded_view(text_); }
  const char* data() const { return text_.data(); }

 private:
  std::string text_;
};

// Decodes whole elements from `start` up to the last comma in the next window
// as the document "[...]", and moves `start` past that comma. False when the
// window is anything but a non-empty array of integers 0–255 with nothing after it.
bool decode_middle_window(std::string_view text, std::size_t& start, std::size_t window,
                          od::parser& parser, Scratch& scratch, std::vector<std::uint8_t>& bytes) {
  const auto* comma = static_cast<const char*>(memrchr(text.data() + start, ',', window));
  if (comma == nullptr) return false;
  const auto end = static_cast<std::size_t>(comma - text.data());
  scratch.clear().append("[").append(text.substr(start, end - start)).append("]");
  od::document middle;
  od::array array;
  if (parser.iterate(scratch.view()).get(middle) || middle.get_array().get(array)) return false;
  std::size_t count = 0;
  for (auto element : array) {
    std::uint64_t number = 0;
    if (element.get_uint64().get(number) != simdjson::SUCCESS || number > 255) return false;
    bytes.push_back(static_cast<std::uint8_t>(number));
    ++count;
  }
  // current_location() fails only at the end of the document: anything after
  // "]" means the array ended inside this window.
  const char* after = nullptr;
  if (count == 0 || middle.current_location().get(after) == simdjson::SUCCESS) return false;
  start = end + 1;
  return true;
}

// The windowed decoder. The text of a 4K export is one object whose `bytes`
// array holds millions of numbers; simdjson indexes a whole document before
// reading it, 8 bytes of index per number. So the text is taken in three kinds
// of small documents instead:
//   head:   the text up to its last comma within the first window, closed with
//           "]}", only to find where the elements of `bytes` start;
//   middle: "[" + whole elements up to the last comma in the next window + "]",
//           repeated while more than a window of text remains;
//   tail:   the text before the first element followed by the rest: the
//           original object without the middle elements, decoded as a whole.
// Commas are found by byte, so a cut may fall inside a string; any such text
// is refused by the array of integers anyway. The array's end lies in the last
// middle window that fails; the tail starts at that window instead. A head that
// finds no array, a failing window further from the end, a failing tail, or a
// tail whose array is empty (a trailing comma after a cut) gives up: the caller
// then decodes the text whole, which also gives the exact error text.
bool decode_in_windows(std::string_view text, std::string_view command, std::size_t window,
                       const Plan& plan, WallpaperArguments& out) {
  if (window > text.size() / 2) return false;  // not worth it (and the callers never ask)
  od::parser parser;
  Scratch scratch(window + 2);

  const auto* last_comma = static_cast<const char*>(memrchr(text.data(), ',', window));
  if (last_comma == nullptr) return false;
  const std::size_t head_end = static_cast<std::size_t>(last_comma - text.data());

  std::size_t first = 0;
  {
    scratch.clear().append(text.substr(0, head_end)).append("]}");
    od::document head;
    od::object object;
    od::value bytes;
    od::array array;
    const char* location = nullptr;
    if (parser.iterate(scratch.view()).get(head) || head.get_object().get(object) ||
        object.find_field_unordered("bytes").get(bytes) || bytes.get_array().get(array) ||
        head.current_location().get(location)) {
      return false;
    }
    first = static_cast<std::size_t>(location - scratch.data());
    if (first >= head_end) return false;
  }

  out.bytes.reserve((text.size() - first) / 2 + 1);  // an upper bound; untouched pages cost nothing

  // A window that is not a clean run of elements is either where the array
  // ends (then the tail takes over from the window's start) or a fault (then
  // the tail fails as well, or the whole text is decoded for the exact error).
  std::size_t start = first;
  while (text.size() - start > window) {
    const std::size_t decoded_before = out.bytes.size();
    if (decode_middle_window(text, start, window, parser, scratch, out.bytes)) continue;
    if (text.size() - start > 2 * window) return false;
    out.bytes.resize(decoded_before);
    break;
  }

  Scratch tail(first + (text.size() - start));
  tail.append(text.substr(0, first)).append(text.substr(start));
  const std::size_t before = out.bytes.size();
  return decode_document(tail.view(), command, parser, out, plan).ok() &&
         out.bytes.size() != before;
}

// Decodes what is not in `out` yet (see Plan) from `args_json`, in windows
// of `window` bytes of text when that is worth it, else (or with no window) whole.
Result<WallpaperArguments> decode_rest(std::string& args_json, std::string_view command,
                                       std::optional<std::size_t> window, const Plan& plan,
                                       WallpaperArguments out) {
  if (window && !plan.bytes && args_json.size() > 2 * std::max<std::size_t>(*window, 16)) {
    const std::size_t size = std::max<std::size_t>(*window, 16);
    if (decode_in_windows(args_json, command, size, plan, out)) return out;
    // Start again from what was given.
    out.bytes.clear();
    out.filename.clear();
    if (!plan.dark_bytes)
      out.dark.reset();
    else
      out.dark->filename.clear();
  }
  od::parser parser;
  if (!plan.bytes)
    out.bytes.reserve(args_json.size() / 2 + 1);  // an upper bound; untouched pages cost nothing
  if (Status decoded = decode_document(padded_view(args_json), command, parser, out, plan);
      !decoded.ok()) {
    return std::move(decoded.failure());
  }
  return out;
}

}  // namespace

Result<std::string> decode_string_argument(std::string& args_json, std::string_view key,
                                           std::string_view command) {
  od::parser parser;
  od::document document;
  od::object object;
  if (Status opened = open_object(padded_view(args_json), parser, key, command, document, object);
      !opened.ok())
    return std::move(opened.failure());
  std::string value;
  if (Status decoded = decode_string(object, key, command, value); !decoded.ok())
    return std::move(decoded.failure());
  return value;
}

Result<std::optional<std::string>> decode_optional_string_argument(std::string& args_json,
                                                                   std::string_view key,
                                                                   std::string_view command) {
  od::parser parser;
  od::document document;
  od::object object;
  // Text that is no object is left to the decoder of the other arguments.
  if (!open_object(padded_view(args_json), parser, key, command, document, object).ok())
    return std::optional<std::string>();
  od::value value;
  if (object.find_field_unordered(key).get(value) == simdjson::NO_SUCH_FIELD)
    return std::optional<std::string>();
  object.reset();
  std::string text;
  if (Status decoded = decode_string(object, key, command, text); !decoded.ok())
    return std::move(decoded.failure());
  return std::optional<std::string>(std::move(text));
}

Result<WallpaperArguments> decode_wallpaper_arguments_whole(std::string& args_json,
                                                            std::string_view command,
                                                            Pictures pictures) {
  return decode_rest(args_json, command, std::nullopt, Plan{pictures}, {});
}

Result<WallpaperArguments> decode_wallpaper_arguments(std::string& args_json,
                                                      std::string_view command, Pictures pictures,
                                                      std::size_t window) {
  return decode_rest(args_json, command, window, Plan{pictures}, {});
}

Result<WallpaperArguments> decode_wallpaper_arguments(std::string& args_json,
                                                      std::string_view command, Pictures pictures) {
  return decode_wallpaper_arguments(args_json, command, pictures, kDefaultDecodeWindow);
}

namespace {

// The keys that name pictures for `pictures`, each with the byte array it stands for.
struct PictureKey {
  std::string_view name;
  bool dark;
};
constexpr PictureKey kPictureKeys[] = {{kPictureKey, false}, {kDarkPictureKey, true}};

std::span<const PictureKey> picture_keys(Pictures pictures) {
  return std::span(kPictureKeys).first(pictures == Pictures::light_and_dark ? 2 : 1);
}

}  // namespace

Result<WallpaperArguments> decode_wallpaper_call(bridge::Invocation& call, Pictures pictures,
                                                 const PictureTaker& take) {
  Plan plan{pictures};
  WallpaperArguments out;
  for (const PictureKey key : picture_keys(pictures)) {
    auto name = decode_optional_string_argument(call.args_json, key.name, call.command);
    if (!name.ok()) return std::move(name.failure());
    if (!name.value()) continue;
    if (!take) return Failure{language::tr("a imagem não pode ser recebida aqui")};
    Result<std::vector<std::uint8_t>> file = take(*name.value());
    if (!file.ok()) return std::move(file.failure());
    if (key.dark) {
      out.dark.emplace().bytes = std::move(file.value());
      plan.dark_bytes = true;
    } else {
      out.bytes = std::move(file.value());
      plan.bytes = true;
    }
  }
  return decode_rest(call.args_json, call.command, kDefaultDecodeWindow, plan, std::move(out));
}

std::vector<std::string> picture_names(std::string& args_json, std::string_view command,
                                       Pictures pictures) {
  std::vector<std::string> names;
  for (const PictureKey key : picture_keys(pictures)) {
    auto name = decode_optional_string_argument(args_json, key.name, command);
    if (name.ok() && name.value()) names.push_back(std::move(*name.value()));
  }
  return names;
}

}  // namespace korva::commands
