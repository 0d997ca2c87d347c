#include "cli/arguments.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "cli/help.hpp"

namespace korva::cli {
namespace {

std::variant<Command, UsageError> parse(std::vector<std::string_view> words) {
  return parse_command_line(words);
}

std::string usage_error(std::vector<std::string_view> words) {
  auto parsed = parse(words);
  if (const auto* error = std::get_if<UsageError>(&parsed)) return error->message;
  return "(no error)";
}

template <class T>
T command(std::vector<std::string_view> words) {
  auto parsed = parse(words);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    ADD_FAILURE() << error->message;
  }
  const auto* found = std::get_if<T>(&std::get<Command>(parsed));
  if (found == nullptr) {
    ADD_FAILURE() << "another command";
    return T{};
  }
  return *found;
}

TEST(CommandLine, NoArgumentsStartsTheApplication) {
  EXPECT_TRUE(std::holds_alternative<StartApplication>(std::get<Command>(parse({}))));
}

TEST(CommandLine, HelpAndVersionOnEverySubcommand) {
  EXPECT_EQ(command<ShowText>({"--version"}).text, "korva 0.1.0\n");
  EXPECT_EQ(command<ShowText>({"--help"}).text, main_help());
  EXPECT_EQ(command<ShowText>({"-h"}).text, main_help());
  for (const std::string_view sub : {"render", "apply", "daily", "list"}) {
    EXPECT_EQ(command<ShowText>({sub, "--help"}).text, subcommand_help(sub)) << sub;
    EXPECT_EQ(command<ShowText>({sub, "--version"}).text, "korva 0.1.0\n") << sub;
    // Help wins over whatever else is written, errors included.
    EXPECT_EQ(command<ShowText>({sub, "--bogus", "--help"}).text, subcommand_help(sub)) << sub;
    EXPECT_NE(subcommand_help(sub).find(std::string("Uso: korva ") + std::string(sub)),
              std::string::npos);
  }
  EXPECT_NE(subcommand_help("daily").find("(q + 5 r) mod 14"), std::string::npos);
}

TEST(CommandLine, RenderOfACatalogueEntry) {
  const auto render =
      command<RenderCommand>({"render", "--id", "hills-stone", "--output", "x.png"});
  EXPECT_EQ(render.picture.composition, (catalogue::Composition{0, 1, 2718, true}));
  EXPECT_EQ(render.picture.file_name, "korva-hills-stone.png");
  EXPECT_EQ(render.picture.id, "hills-stone");
  EXPECT_EQ(render.size, (toolbox::PixelSize{3840, 2160}));
  EXPECT_EQ(render.output, "x.png");
  // The "=" form, another order, a size.
  const auto other = command<RenderCommand>(
      {"render", "--output=out/y.png", "--size=1290x2796", "--id=desert-blood-d"});
  EXPECT_EQ(other.picture.composition, (catalogue::Composition{5, 13, 8811, false}));
  EXPECT_EQ(other.size, (toolbox::PixelSize{1290, 2796}));
  EXPECT_EQ(other.output, "out/y.png");
}

TEST(CommandLine, CompositionsByIndexOrByName) {
  struct Case {
    std::vector<std::string_view> words;
    catalogue::Composition composition;
  };
  const Case cases[] = {
      {{"--pattern", "3", "--palette", "12", "--seed", "42"}, {3, 12, 42, false}},
      {{"--pattern", "montanhas", "--palette", "OCEAN DEPTHS", "--seed", "42", "--light"},
       {3, 12, 42, true}},
      {{"--pattern", "Colinas", "--palette", "toxic glow", "--seed", "0"}, {0, 6, 0, false}},
      {{"--pattern=Deserto", "--palette=Blood Moon", "--seed=2147483647"},
       {5, 13, 2147483647, false}},
      {{"--pattern", "05", "--palette", "0", "--seed", "007"}, {5, 0, 7, false}},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> words = {"apply"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const auto apply = command<ApplyCommand>(words);
    EXPECT_EQ(apply.picture.composition, c.composition) << c.words[1];
    EXPECT_EQ(apply.picture.file_name,
              "korva-custom-" + std::to_string(c.composition.seed) + ".png");
    EXPECT_TRUE(apply.picture.id.empty());
    EXPECT_FALSE(apply.size);
    EXPECT_FALSE(apply.pair);
  }
  const auto pair =
      command<ApplyCommand>({"apply", "--id", "wave-toxic", "--pair", "--size", "2560x1080"});
  EXPECT_TRUE(pair.pair);
  EXPECT_EQ(pair.size, (toolbox::PixelSize{2560, 1080}));
}

TEST(CommandLine, ACodeGivesItsCompositionAndACatalogueEntryItsEntry) {
  // Montanhas, Deep Forest, seed 48213, light: no catalogue entry.
  const auto custom = command<ApplyCommand>({"apply", "--code", "000-7Q6-27Z"});
  const auto by_hand = command<ApplyCommand>(
      {"apply", "--pattern", "3", "--palette", "10", "--seed", "48213", "--light"});
  EXPECT_EQ(custom.picture.composition, by_hand.picture.composition);
  EXPECT_EQ(custom.picture.file_name, "korva-custom-48213.png");
  EXPECT_TRUE(custom.picture.id.empty());
  // A code of an entry is that entry, typed however it is.
  const auto entry = command<RenderCommand>({"render", "--id", "wave-toxic", "--output", "a.png"});
  const auto coded = command<RenderCommand>({"render", "--code=0000g3ckq", "--output", "a.png"});
  EXPECT_EQ(coded.picture.composition, entry.picture.composition);
  EXPECT_EQ(coded.picture.id, "wave-toxic");
  EXPECT_EQ(coded.picture.file_name, "korva-wave-toxic.png");
}

TEST(CommandLine, SpreadOverTheMonitors) {
  EXPECT_EQ(command<ApplyCommand>({"apply", "--id", "wave-toxic"}).spread, screens::Spread::each);
  EXPECT_EQ(command<ApplyCommand>({"apply", "--id", "wave-toxic", "--span"}).spread,
            screens::Spread::span);
  const auto one = command<ApplyCommand>({"apply", "--id", "wave-toxic", "--monitor", "DP-2"});
  EXPECT_EQ(one.spread, screens::Spread::monitor);
  EXPECT_EQ(one.monitor, "DP-2");
}

TEST(CommandLine, FavouritesHistoryAndMonitors) {
  EXPECT_EQ(command<FavouritesCommand>({"favourites"}).action, FavouritesCommand::Action::list);
  const auto add = command<FavouritesCommand>({"favourites", "add", "hills-stone"});
  EXPECT_EQ(add.action, FavouritesCommand::Action::add);
  EXPECT_EQ(add.picture.id, "hills-stone");
  const auto remove = command<FavouritesCommand>({"favourites", "remove", "--code", "000-000-000"});
  EXPECT_EQ(remove.action, FavouritesCommand::Action::remove);
  EXPECT_EQ(remove.picture.composition, (catalogue::Composition{0, 0, 0, false}));
  command<HistoryCommand>({"history"});
  command<MonitorsCommand>({"monitors"});
  for (const std::string_view sub : {"monitors", "favourites", "history"})
    EXPECT_EQ(command<ShowText>({sub, "--help"}).text, subcommand_help(sub)) << sub;
}

TEST(CommandLine, DailyAndList) {
  const auto print = command<DailyCommand>({"daily", "--print"});
  EXPECT_FALSE(print.apply);
  EXPECT_FALSE(print.date);
  const auto apply = command<DailyCommand>({"daily", "--date", "2024-02-29", "--apply"});
  EXPECT_TRUE(apply.apply);
  EXPECT_EQ(apply.date, (daily::Date{2024, 2, 29}));
  command<ListCommand>({"list"});
  const auto on = command<DailyCommand>({"daily", "--from-favourites", "on"});
  EXPECT_EQ(on.from_favourites, std::optional<bool>(true));
  EXPECT_FALSE(on.apply);
  const auto off = command<DailyCommand>({"daily", "--from-favourites=off", "--apply"});
  EXPECT_EQ(off.from_favourites, std::optional<bool>(false));
  EXPECT_TRUE(off.apply);
}

TEST(CommandLine, SizesFromOneToEightK) {
  struct Case {
    std::string_view text;
    std::optional<toolbox::PixelSize> size;
  };
  const Case cases[] = {
      {"1x1", toolbox::PixelSize{1, 1}},
      {"7680x4320", toolbox::PixelSize{7680, 4320}},
      {"3840X2160", toolbox::PixelSize{3840, 2160}},
      {"7681x4320", std::nullopt},
      {"7680x4321", std::nullopt},
      {"0x100", std::nullopt},
      {"100x0", std::nullopt},
      {"100", std::nullopt},
      {"x100", std::nullopt},
      {"100x", std::nullopt},
      {"-1x100", std::nullopt},
      {"1.5x100", std::nullopt},
      {"100x100x1", std::nullopt},
      {"99999999999x1", std::nullopt},
      {" 100x100", std::nullopt},
      {"100×100", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_size(c.text), c.size) << c.text;
}

// Each mistake gives one line that names it; the caller exits with status 2.
TEST(CommandLine, UsageErrorsNameTheMistake) {
  struct Case {
    std::vector<std::string_view> words;
    std::string message;
  };
  const Case cases[] = {
      {{"paint"}, "comando desconhecido: \"paint\" (veja `korva --help`)"},
      {{"--bogus"}, "opção desconhecida: \"--bogus\" (veja `korva --help`)"},
      {{"render", "--id", "hills-stone"}, "falta --output ARQUIVO: onde gravar o PNG"},
      {{"render", "--id", "Hills-Stone", "--output", "x.png"},
       "id desconhecido: \"Hills-Stone\" (a lista está em `korva list`)"},
      {{"render", "--output", "x.png"},
       "diga qual papel de parede: --id ID, --code CÓDIGO, ou --pattern, --palette e --seed"},
      {{"render", "--id", "hills-stone", "--seed", "1", "--output", "x.png"},
       "use --id, --code ou --pattern, --palette e --seed, só um deles"},
      {{"apply", "--id", "hills-stone", "--code", "000-000-000"},
       "use --id, --code ou --pattern, --palette e --seed, só um deles"},
      {{"apply", "--code", "000-000-001"},
       "código inválido: \"000-000-001\" (um código tem nove letras e algarismos, como "
       "000-7Q6-27Z; `korva list` mostra os do catálogo)"},
      {{"apply", "--id", "hills-stone", "--span", "--monitor", "DP-2"},
       "use --span, --monitor TELA ou --size LxA, só um deles: --size pinta uma imagem desse "
       "tamanho para todas as telas"},
      {{"apply", "--id", "hills-stone", "--span", "--size", "640x360"},
       "use --span, --monitor TELA ou --size LxA, só um deles: --size pinta uma imagem desse "
       "tamanho para todas as telas"},
      {{"apply", "--id", "hills-stone", "--monitor="},
       "--monitor precisa do nome de uma tela (veja `korva monitors`)"},
      {{"render", "--id", "hills-stone", "--span", "--output", "x.png"},
       "opção desconhecida para korva render: \"--span\""},
      {{"favourites", "mark", "hills-stone"},
       "korva favourites leva add ou remove, ou nada para a lista, não \"mark\""},
      {{"favourites", "add"}, "korva favourites add leva um id do catálogo ou --code CÓDIGO"},
      {{"favourites", "remove", "--id", "x"},
       "korva favourites remove leva um id do catálogo ou --code CÓDIGO"},
      {{"favourites", "add", "hills-rock"},
       "id desconhecido: \"hills-rock\" (a lista está em `korva list`)"},
      {{"monitors", "--all"}, "opção desconhecida para korva monitors: \"--all\""},
      {{"history", "x"}, "argumento inesperado para korva history: \"x\""},
      {{"daily", "--from-favourites", "yes"}, "--from-favourites leva on ou off, não \"yes\""},
      {{"render", "--pattern", "1", "--seed", "1", "--output", "x.png"},
       "falta --palette (uma composição precisa de --pattern, --palette e --seed)"},
      {{"render", "--pattern", "6", "--palette", "1", "--seed", "1", "--output", "x.png"},
       "padrão desconhecido: \"6\" (use de 0 a 5, ou Colinas, Onda, Dunas, Montanhas, Arcos, "
       "Deserto)"},
      {{"render", "--pattern", "Ondas", "--palette", "1", "--seed", "1", "--output", "x.png"},
       "padrão desconhecido: \"Ondas\" (use de 0 a 5, ou Colinas, Onda, Dunas, Montanhas, Arcos, "
       "Deserto)"},
      {{"render", "--pattern", "1", "--palette", "Fogo", "--seed", "1", "--output", "x.png"},
       "paleta desconhecida: \"Fogo\" (use de 0 a 13, ou um nome que `korva render --help` "
       "mostra)"},
      {{"render", "--pattern", "1", "--palette", "-1", "--seed", "1", "--output", "x.png"},
       "paleta desconhecida: \"-1\" (use de 0 a 13, ou um nome que `korva render --help` mostra)"},
      {{"render", "--pattern", "1", "--palette", "1", "--seed", "-5", "--output", "x.png"},
       "semente inválida: \"-5\" (use um inteiro de 0 a 2147483647)"},
      {{"render", "--pattern", "1", "--palette", "1", "--seed", "2147483648", "--output", "x.png"},
       "semente inválida: \"2147483648\" (use um inteiro de 0 a 2147483647)"},
      {{"render", "--pattern", "1", "--palette", "1", "--seed", "12a", "--output", "x.png"},
       "semente inválida: \"12a\" (use um inteiro de 0 a 2147483647)"},
      {{"render", "--id", "hills-stone", "--size", "8000x4000", "--output", "x.png"},
       "tamanho inválido: \"8000x4000\" (use LxA, de 1x1 a 7680x4320, como 3840x2160)"},
      {{"render", "--id", "hills-stone", "--output", "pasta/"},
       "--output precisa nomear um arquivo, não uma pasta: \"pasta/\""},
      {{"render", "--id", "hills-stone", "--output", ""},
       "--output precisa nomear um arquivo, não uma pasta: \"\""},
      {{"render", "--id", "hills-stone", "--output"}, "a opção --output precisa de um valor"},
      {{"render", "--id", "a", "--id", "b", "--output", "x.png"},
       "a opção --id foi dada mais de uma vez"},
      {{"render", "--id", "hills-stone", "--light=yes", "--output", "x.png"},
       "a opção --light não leva valor"},
      {{"render", "--id", "hills-stone", "--pair", "--output", "x.png"},
       "opção desconhecida para korva render: \"--pair\""},
      {{"render", "hills-stone"}, "argumento inesperado para korva render: \"hills-stone\""},
      {{"apply", "--id", "hills-stone", "--output", "x.png"},
       "opção desconhecida para korva apply: \"--output\""},
      {{"apply", "--id", "hills-stone", "--size", "1x"},
       "tamanho inválido: \"1x\" (use LxA, de 1x1 a 7680x4320, como 3840x2160)"},
      {{"daily"}, "use --print (mostrar) ou --apply (definir), um dos dois"},
      {{"daily", "--print", "--apply"}, "use --print (mostrar) ou --apply (definir), um dos dois"},
      {{"daily", "--date", "2023-02-29", "--print"},
       "data inválida: \"2023-02-29\" (use AAAA-MM-DD, um dia que exista)"},
      {{"list", "--all"}, "opção desconhecida para korva list: \"--all\""},
      {{"list", "x"}, "argumento inesperado para korva list: \"x\""},
      // What a terminal would take for its own control sequences is shown escaped.
      {{"render", "--id", "\x1b]0;x\x07", "--output", "x.png"},
       "id desconhecido: \"\\u{1b}]0;x\\u{7}\" (a lista está em `korva list`)"},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const auto word : c.words) words += std::string(word) + " ";
    EXPECT_EQ(usage_error(c.words), c.message) << words;
  }
}

}  // namespace
}  // namespace korva::cli
