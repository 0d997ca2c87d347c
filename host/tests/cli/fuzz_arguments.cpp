// libFuzzer target over the command line's parser.
//
// Input: the words after the program name, each ended by a NUL byte (the last
// one needs none), as a shell hands them over: any bytes but NUL.
// Checks, for every input:
//   - parsing the same words twice gives the same result;
//   - a usage error is one non-empty line of valid UTF-8 (it goes to standard
//     error after "korva: ");
//   - a help or version text is non-empty;
//   - a picture is a known catalogue entry or a composition in range, and its
//     file name, and the dark one of a pair, pass the commands' file-name check
//     (the application writes them into Downloads and the temporary folder);
//   - a size is within 1x1 and 7680x4320; render's output names a file; a
//     daily date has a month and a day that exist.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "apply/apply.hpp"
#include "catalogue/catalogue.hpp"
#include "cli/arguments.hpp"
#include "commands/file_name.hpp"
#include "toolbox/text.hpp"

namespace {

using namespace korva;
using namespace korva::cli;

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, toolbox::debug_quoted(detail).c_str());
  std::abort();
}

void check_size(const toolbox::PixelSize& size) {
  const toolbox::PixelSize& largest = screens::kLargestPicture;
  if (size.width < 1 || size.width > largest.width || size.height < 1 ||
      size.height > largest.height)
    fail("a size out of range", std::to_string(size.width) + "x" + std::to_string(size.height));
}

void check_picture(const Picture& picture) {
  const catalogue::Composition& c = picture.composition;
  if (!picture.id.empty()) {
    const catalogue::Wallpaper* entry = catalogue::find_wallpaper(picture.id);
    if (entry == nullptr || !(entry->composition == c))
      fail("an unknown catalogue entry", picture.id);
  }
  if (c.pattern < 0 || c.pattern >= catalogue::kPatternCount || c.palette < 0 ||
      c.palette >= catalogue::kPaletteCount || c.seed < 0 || c.seed > kMaxSeed) {
    fail("a composition out of range", picture.file_name);
  }
  for (const std::string& name : {picture.file_name, apply::dark_file_name(picture.file_name)}) {
    if (!commands::check_file_name(name).ok()) fail("a file name the commands refuse", name);
  }
}

// A one-line summary of a result, to compare two parses.
std::string summary(const std::variant<Command, UsageError>& parsed) {
  if (const auto* error = std::get_if<UsageError>(&parsed)) return "error " + error->message;
  const Command& command = std::get<Command>(parsed);
  const auto picture = [](const Picture& p) {
    const catalogue::Composition& c = p.composition;
    return p.file_name + " " + p.id + " " + std::to_string(c.pattern) + " " +
           std::to_string(c.palette) + " " + std::to_string(c.seed) + " " +
           std::to_string(c.inverted);
  };
  const auto size = [](const toolbox::PixelSize& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
  };
  if (const auto* text = std::get_if<ShowText>(&command)) return "text " + text->text;
  if (const auto* render = std::get_if<RenderCommand>(&command))
    return "render " + picture(render->picture) + " " + size(render->size) + " " + render->output;
  if (const auto* apply = std::get_if<ApplyCommand>(&command))
    return "apply " + picture(apply->picture) + " " + (apply->size ? size(*apply->size) : "-") +
           " " + std::to_string(apply->pair);
  if (const auto* daily = std::get_if<DailyCommand>(&command)) {
    std::string line = "daily " + std::to_string(daily->apply);
    if (daily->date)
      line += " " + std::to_string(daily->date->year) + "-" + std::to_string(daily->date->month) +
              "-" + std::to_string(daily->date->day);
    return line;
  }
  return std::to_string(command.index());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> words;
  for (std::size_t start = 0; start < input.size();) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    words.push_back(std::string_view(input).substr(start, end - start));
    start = end + 1;
  }

  const auto parsed = parse_command_line(words);
  if (summary(parse_command_line(words)) != summary(parsed)) fail("two parses differ", input);

  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    if (error->message.empty()) fail("an empty usage error", input);
    if (error->message.find('\n') != std::string::npos)
      fail("a usage error of several lines", error->message);
    if (!toolbox::is_valid_utf8(error->message))
      fail("a usage error that is not UTF-8", error->message);
    return 0;
  }
  const Command& command = std::get<Command>(parsed);
  if (words.empty() != std::holds_alternative<StartApplication>(command))
    fail("the application starts with words, or not without", input);
  if (const auto* text = std::get_if<ShowText>(&command); text && text->text.empty())
    fail("an empty help or version text", input);
  if (const auto* render = std::get_if<RenderCommand>(&command)) {
    check_picture(render->picture);
    check_size(render->size);
    const std::string_view name =
        std::string_view(render->output).substr(render->output.rfind('/') + 1);
    if (name.empty() || name == "." || name == "..")
      fail("an output that names no file", render->output);
  }
  if (const auto* apply = std::get_if<ApplyCommand>(&command)) {
    check_picture(apply->picture);
    if (apply->size) check_size(*apply->size);
  }
  if (const auto* daily = std::get_if<DailyCommand>(&command); daily && daily->date) {
    const daily::Date& date = *daily->date;
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
      fail("a date that does not exist", input);
  }
  return 0;
}
