#include "cli/arguments.hpp"

#include <charconv>
#include <map>
#include <vector>

#include "catalogue/share_code.hpp"
#include "cli/help.hpp"
#include "language/translate.hpp"
#include "toolbox/text.hpp"

namespace korva::cli {
namespace {

using language::fill;
using language::tr;
using toolbox::debug_quoted;

struct KnownOption {
  std::string_view name;  // "--size"
  bool takes_value;
};

// The options given to one subcommand: each at most once.
class Options {
 public:
  // Reads `arguments` against the `known` options; the first fault is kept.
  Options(std::string_view subcommand, std::span<const std::string_view> arguments,
          std::span<const KnownOption> known) {
    for (std::size_t i = 0; i < arguments.size() && !error_; ++i) {
      std::string_view word = arguments[i];
      if (!word.starts_with("-") || word == "-") {
        // TRANSLATORS: the subcommand ("render"), and the word, quoted.
        fail(fill(tr("argumento inesperado para korva %1$s: %2$s"),
                  {subcommand, debug_quoted(word)}));
        break;
      }
      std::optional<std::string_view> inline_value;
      if (const auto equals = word.find('='); equals != std::string_view::npos) {
        inline_value = word.substr(equals + 1);
        word = word.substr(0, equals);
      }
      const KnownOption* option = nullptr;
      for (const KnownOption& candidate : known) {
        if (candidate.name == word) option = &candidate;
      }
      if (option == nullptr) {
        // TRANSLATORS: the subcommand ("render"), and the option, quoted.
        fail(
            fill(tr("opção desconhecida para korva %1$s: %2$s"), {subcommand, debug_quoted(word)}));
        break;
      }
      if (values_.contains(option->name)) {
        // TRANSLATORS: %s is an option's name ("--size").
        fail(fill(tr("a opção %s foi dada mais de uma vez"), {option->name}));
        break;
      }
      if (!option->takes_value) {
        if (inline_value) fail(fill(tr("a opção %s não leva valor"), {option->name}));
        values_.emplace(option->name, "");
        continue;
      }
      if (inline_value) {
        values_.emplace(option->name, std::string(*inline_value));
      } else if (i + 1 < arguments.size()) {
        values_.emplace(option->name, std::string(arguments[++i]));
      } else {
        fail(fill(tr("a opção %s precisa de um valor"), {option->name}));
      }
    }
  }

  [[nodiscard]] const std::optional<UsageError>& error() const { return error_; }
  [[nodiscard]] bool has(std::string_view name) const { return values_.contains(name); }
  [[nodiscard]] std::optional<std::string> value(std::string_view name) const {
    const auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
  }

 private:
  void fail(std::string message) { error_ = UsageError{std::move(message)}; }

  std::map<std::string_view, std::string, std::less<>> values_;
  std::optional<UsageError> error_;
};

constexpr KnownOption kPictureOptions[] = {
    {"--id", true},      {"--code", true}, {"--pattern", true},
    {"--palette", true}, {"--seed", true}, {"--light", false},
};

std::vector<KnownOption> with_picture(std::initializer_list<KnownOption> more) {
  std::vector<KnownOption> known(std::begin(kPictureOptions), std::end(kPictureOptions));
  known.insert(known.end(), more);
  return known;
}

std::optional<std::int64_t> parse_seed(std::string_view text) {
  std::int64_t seed = 0;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const char* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, seed);
  if (error != std::errc() || rest != end || seed > kMaxSeed) return std::nullopt;
  return seed;
}

std::variant<Picture, UsageError> entry_named(const std::string& id) {
  const catalogue::Wallpaper* entry = catalogue::find_wallpaper(id);
  if (entry == nullptr) {
    return UsageError{
        fill(tr("id desconhecido: %s (a lista está em `korva list`)"), {debug_quoted(id)})};
  }
  return catalogue_picture(*entry);
}

std::variant<Picture, UsageError> coded(const std::string& code) {
  const auto composition = catalogue::composition_of_code(code);
  if (!composition) {
    // TRANSLATORS: %s is the code given, quoted.
    return UsageError{fill(tr("código inválido: %s (um código tem nove letras e algarismos, como "
                              "000-7Q6-27Z; `korva list` mostra os do catálogo)"),
                           {debug_quoted(code)})};
  }
  return composition_picture(*composition);
}

std::variant<Picture, UsageError> picture_choice(const Options& options) {
  const bool custom = options.has("--pattern") || options.has("--palette") ||
                      options.has("--seed") || options.has("--light");
  const int ways =
      (options.has("--id") ? 1 : 0) + (options.has("--code") ? 1 : 0) + (custom ? 1 : 0);
  if (ways > 1) {
    return UsageError{tr("use --id, --code ou --pattern, --palette e --seed, só um deles")};
  }
  if (options.has("--id")) return entry_named(*options.value("--id"));
  if (options.has("--code")) return coded(*options.value("--code"));
  if (!custom) {
    return UsageError{
        tr("diga qual papel de parede: --id ID, --code CÓDIGO, ou --pattern, --palette e --seed")};
  }
  for (const std::string_view required : {"--pattern", "--palette", "--seed"}) {
    if (!options.has(required)) {
      // TRANSLATORS: %s is an option's name ("--seed").
      return UsageError{fill(
          tr("falta %s (uma composição precisa de --pattern, --palette e --seed)"), {required})};
    }
  }
  const std::string pattern_text = *options.value("--pattern");
  const auto pattern = catalogue::find_pattern(pattern_text);
  if (!pattern) {
    std::string labels;
    for (int i = 0; i < catalogue::kPatternCount; ++i) {
      labels += std::string(i == 0 ? "" : ", ") + std::string(catalogue::shown_pattern_label(i));
    }
    // TRANSLATORS: the value given, quoted, and the pattern labels.
    return UsageError{fill(tr("padrão desconhecido: %1$s (use de 0 a 5, ou %2$s)"),
                           {debug_quoted(pattern_text), labels})};
  }
  const std::string palette_text = *options.value("--palette");
  const auto palette = catalogue::find_palette(palette_text);
  if (!palette) {
    return UsageError{fill(
        tr("paleta desconhecida: %s (use de 0 a 13, ou um nome que `korva render --help` mostra)"),
        {debug_quoted(palette_text)})};
  }
  const std::string seed_text = *options.value("--seed");
  const auto seed = parse_seed(seed_text);
  if (!seed) {
    return UsageError{fill(tr("semente inválida: %s (use um inteiro de 0 a 2147483647)"),
                           {debug_quoted(seed_text)})};
  }
  const catalogue::Composition composition{*pattern, *palette, *seed, options.has("--light")};
  return Picture{composition, "korva-custom-" + std::to_string(*seed) + ".png", ""};
}

// A catalogue id, or --code CODE, as the favourites' add and remove take them.
std::variant<Picture, UsageError> id_or_code(std::string_view subcommand,
                                             std::span<const std::string_view> words) {
  if (words.size() == 2 && words[0] == "--code") return coded(std::string(words[1]));
  if (words.size() == 1 && words[0].starts_with("--code="))
    return coded(std::string(words[0].substr(7)));
  if (words.size() == 1 && !words[0].starts_with("-")) return entry_named(std::string(words[0]));
  // TRANSLATORS: %s is the action ("add").
  return UsageError{
      fill(tr("korva favourites %s leva um id do catálogo ou --code CÓDIGO"), {subcommand})};
}

std::variant<toolbox::PixelSize, UsageError> size_option(const Options& options) {
  const std::string text = *options.value("--size");
  if (const auto size = parse_size(text)) return *size;
  // TRANSLATORS: %1$s is the size given, %2$s the largest there is ("7680x4320").
  return UsageError{fill(tr("tamanho inválido: %1$s (use LxA, de 1x1 a %2$s, como 3840x2160)"),
                         {debug_quoted(text), size_text(screens::kLargestPicture)})};
}

std::variant<Command, UsageError> parse_render(std::span<const std::string_view> arguments) {
  const auto known = with_picture({{"--size", true}, {"--output", true}});
  const Options options("render", arguments, known);
  if (options.error()) return *options.error();
  auto picture = picture_choice(options);
  if (auto* error = std::get_if<UsageError>(&picture)) return std::move(*error);
  RenderCommand command{std::get<Picture>(std::move(picture)), screens::kDefaultPicture, ""};
  if (options.has("--size")) {
    auto size = size_option(options);
    if (auto* error = std::get_if<UsageError>(&size)) return std::move(*error);
    command.size = std::get<toolbox::PixelSize>(size);
  }
  if (!options.has("--output")) return UsageError{tr("falta --output ARQUIVO: onde gravar o PNG")};
  command.output = *options.value("--output");
  const std::string_view name =
      std::string_view(command.output).substr(command.output.rfind('/') + 1);
  if (name.empty() || name == "." || name == "..") {
    return UsageError{fill(tr("--output precisa nomear um arquivo, não uma pasta: %s"),
                           {debug_quoted(command.output)})};
  }
  return command;
}

std::variant<Command, UsageError> parse_apply(std::span<const std::string_view> arguments) {
  const auto known =
      with_picture({{"--size", true}, {"--pair", false}, {"--span", false}, {"--monitor", true}});
  const Options options("apply", arguments, known);
  if (options.error()) return *options.error();
  auto picture = picture_choice(options);
  if (auto* error = std::get_if<UsageError>(&picture)) return std::move(*error);
  ApplyCommand command{std::get<Picture>(std::move(picture)), std::nullopt, options.has("--pair"),
                       screens::Spread::each, ""};
  const int spreads = (options.has("--span") ? 1 : 0) + (options.has("--monitor") ? 1 : 0) +
                      (options.has("--size") ? 1 : 0);
  if (spreads > 1) {
    return UsageError{
        tr("use --span, --monitor TELA ou --size LxA, só um deles: --size pinta uma "
           "imagem desse tamanho para todas as telas")};
  }
  if (options.has("--span")) command.spread = screens::Spread::span;
  if (options.has("--monitor")) {
    command.spread = screens::Spread::monitor;
    command.monitor = *options.value("--monitor");
    if (command.monitor.empty())
      return UsageError{tr("--monitor precisa do nome de uma tela (veja `korva monitors`)")};
  }
  if (options.has("--size")) {
    auto size = size_option(options);
    if (auto* error = std::get_if<UsageError>(&size)) return std::move(*error);
    command.size = std::get<toolbox::PixelSize>(size);
  }
  return command;
}

std::variant<Command, UsageError> parse_daily(std::span<const std::string_view> arguments) {
  static constexpr KnownOption kDailyOptions[] = {
      {"--date", true}, {"--print", false}, {"--apply", false}, {"--from-favourites", true}};
  const Options options("daily", arguments, kDailyOptions);
  if (options.error()) return *options.error();
  DailyCommand command{std::nullopt, options.has("--apply"), std::nullopt, !options.has("--apply")};
  if (const std::optional<std::string> value = options.value("--from-favourites")) {
    if (*value != "on" && *value != "off") {
      return UsageError{
          fill(tr("--from-favourites leva on ou off, não %s"), {debug_quoted(*value)})};
    }
    command.from_favourites = *value == "on";
  }
  const bool alone = command.from_favourites && !options.has("--print") && !options.has("--apply");
  if (alone) command.print = false;
  if (!alone && options.has("--print") == options.has("--apply")) {
    return UsageError{tr("use --print (mostrar) ou --apply (definir), um dos dois")};
  }
  if (options.has("--date")) {
    const std::string text = *options.value("--date");
    command.date = daily::parse_date(text);
    if (!command.date) {
      return UsageError{
          fill(tr("data inválida: %s (use AAAA-MM-DD, um dia que exista)"), {debug_quoted(text)})};
    }
  }
  return command;
}

std::variant<Command, UsageError> parse_list(std::span<const std::string_view> arguments) {
  const Options options("list", arguments, {});
  if (options.error()) return *options.error();
  return ListCommand{};
}

std::variant<Command, UsageError> parse_monitors(std::span<const std::string_view> arguments) {
  const Options options("monitors", arguments, {});
  if (options.error()) return *options.error();
  return MonitorsCommand{};
}

std::variant<Command, UsageError> parse_history(std::span<const std::string_view> arguments) {
  const Options options("history", arguments, {});
  if (options.error()) return *options.error();
  return HistoryCommand{};
}

std::variant<Command, UsageError> parse_favourites(std::span<const std::string_view> arguments) {
  if (arguments.empty()) return FavouritesCommand{};
  const std::string_view action = arguments.front();
  if (action != "add" && action != "remove") {
    // TRANSLATORS: the word given, quoted.
    return UsageError{fill(tr("korva favourites leva add ou remove, ou nada para a lista, não %s"),
                           {debug_quoted(action)})};
  }
  auto picture = id_or_code(action, arguments.subspan(1));
  if (auto* error = std::get_if<UsageError>(&picture)) return std::move(*error);
  return FavouritesCommand{
      action == "add" ? FavouritesCommand::Action::add : FavouritesCommand::Action::remove,
      std::get<Picture>(std::move(picture))};
}

bool is_help(std::string_view word) { return word == "--help" || word == "-h"; }

}  // namespace

Picture catalogue_picture(const catalogue::Wallpaper& entry) {
  return Picture{entry.composition, "korva-" + entry.id + ".png", entry.id};
}

Picture composition_picture(const catalogue::Composition& composition) {
  for (const catalogue::Wallpaper& entry : catalogue::wallpapers())
    if (entry.composition == composition) return catalogue_picture(entry);
  return Picture{composition, "korva-custom-" + std::to_string(composition.seed) + ".png", ""};
}

std::optional<toolbox::PixelSize> parse_size(std::string_view text) {
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  const auto side = [](std::string_view digits, int maximum) -> std::optional<int> {
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    int value = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > maximum) return std::nullopt;
    return value;
  };
  const auto width = side(text.substr(0, x), screens::kLargestPicture.width);
  const auto height = side(text.substr(x + 1), screens::kLargestPicture.height);
  if (!width || !height) return std::nullopt;
  return toolbox::PixelSize{*width, *height};
}

std::string size_text(toolbox::PixelSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::variant<Command, UsageError> parse_command_line(std::span<const std::string_view> arguments) {
  if (arguments.empty()) return StartApplication{};
  const std::string_view first = arguments.front();
  const auto rest = arguments.subspan(1);
  const bool subcommand = first == "render" || first == "apply" || first == "daily" ||
                          first == "list" || first == "monitors" || first == "favourites" ||
                          first == "history";
  if (subcommand) {
    // --help and --version win over whatever else is written.
    for (const std::string_view word : rest) {
      if (is_help(word)) return ShowText{subcommand_help(first)};
    }
    for (const std::string_view word : rest) {
      if (word == "--version") return ShowText{version_text()};
    }
  }
  if (is_help(first)) return ShowText{main_help()};
  if (first == "--version") return ShowText{version_text()};
  if (first == "render") return parse_render(rest);
  if (first == "apply") return parse_apply(rest);
  if (first == "daily") return parse_daily(rest);
  if (first == "list") return parse_list(rest);
  if (first == "monitors") return parse_monitors(rest);
  if (first == "favourites") return parse_favourites(rest);
  if (first == "history") return parse_history(rest);
  if (first.starts_with("-")) {
    return UsageError{
        fill(tr("opção desconhecida: %s (veja `korva --help`)"), {debug_quoted(first)})};
  }
  return UsageError{
      fill(tr("comando desconhecido: %s (veja `korva --help`)"), {debug_quoted(first)})};
}

}  // namespace korva::cli
