#include "cli/help.hpp"

#include <algorithm>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "cli/arguments.hpp"
#include "language/translate.hpp"
#include "toolbox/version.hpp"

namespace korva::cli {
namespace {

using language::fill;
using language::tr;

std::string joined(std::span<const std::string_view> names) {
  std::string text;
  for (const std::string_view name : names) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

std::string picture_options() {
  const std::string indent(21, ' ');
  std::vector<std::string_view> labels;
  for (int i = 0; i < catalogue::kPatternCount; ++i)
    labels.push_back(catalogue::shown_pattern_label(i));
  const auto palettes = catalogue::palette_names();
  std::string palette_rows;
  for (std::size_t first = 0; first < palettes.size(); first += 5) {
    const auto row = palettes.subspan(first, std::min<std::size_t>(5, palettes.size() - first));
    palette_rows += indent + joined(row) + (first + 5 < palettes.size() ? ",\n" : "\n");
  }
  // TRANSLATORS: the options that choose a picture, with the pattern labels (%1$s)
  // and the palette names (%2$s) on lines of their own. Keep the columns.
  return fill(
      tr("  --id ID            um papel de parede do catálogo (a lista está em `korva list`)\n"
         "  --code CÓDIGO      a composição que um código carrega (como 000-7Q6-27Z; o\n"
         "                     aplicativo e `korva list` os mostram)\n"
         "  --pattern P        o padrão: de 0 a 5, ou o nome:\n"
         "%1$s"
         "  --palette Q        a paleta: de 0 a 13, ou o nome (entre aspas se tiver espaço):\n"
         "%2$s"
         "  --seed N           a semente: um inteiro de 0 a 2147483647\n"
         "  --light            a variante clara (sem ela, a escura)\n"),
      {indent + joined(labels) + "\n", palette_rows});
}

std::string common_options() {
  return tr(
      "  --help             mostra esta ajuda\n"
      "  --version          mostra a versão\n");
}

std::string largest_size() { return size_text(screens::kLargestPicture); }

std::string case_note() {
  return tr(
      "\n"
      "Nomes de padrão e de paleta valem com maiúsculas ou minúsculas.\n");
}

}  // namespace

std::string version_text() { return "korva " + std::string(toolbox::kVersion) + "\n"; }

std::string main_help() {
  // TRANSLATORS: %s is the lines of --help and --version. The command and
  // option names stay as they are.
  return fill(
      tr("Uso: korva [COMANDO [OPÇÕES]]\n"
         "\n"
         "Sem comando, abre o aplicativo.\n"
         "\n"
         "Comandos:\n"
         "  render      pinta um papel de parede e grava o PNG\n"
         "  apply       pinta um papel de parede e o define como fundo da área de trabalho\n"
         "  daily       o papel de parede do dia: mostra ou define\n"
         "  list        o catálogo, uma linha por papel de parede\n"
         "  monitors    as telas, e o que o Korva definiu em cada uma\n"
         "  favourites  os favoritos: lista, marca ou desmarca\n"
         "  history     os papéis de parede definidos, do mais novo ao mais antigo\n"
         "\n"
         "%s"
         "\n"
         "`korva COMANDO --help` mostra as opções de cada comando.\n"
         "Saída: 0 quando dá certo, 1 quando algo falha, 2 quando o comando foi mal escrito.\n"),
      {common_options()});
}

std::string subcommand_help(std::string_view subcommand) {
  if (subcommand == "render") {
    // TRANSLATORS: %1$s is the options that choose a picture, %2$s the lines
    // of --help and --version, %3$s a note on letter case, %4$s the largest
    // size ("7680x4320").
    return fill(
        tr("Uso: korva render (--id ID | --code CÓDIGO | --pattern P --palette Q --seed N\n"
           "                   [--light]) [--size LxA] --output ARQUIVO\n"
           "\n"
           "Pinta um papel de parede com o motor das páginas do Korva (precisa de uma tela)\n"
           "e grava o PNG em ARQUIVO. O arquivo só aparece inteiro: nunca pela metade.\n"
           "\n"
           "%1$s"
           "  --size LxA         largura x altura em pixels, de 1x1 a %4$s (padrão: "
           "3840x2160)\n"
           "  --output ARQUIVO   o PNG a gravar; um arquivo com esse nome é substituído\n"
           "%2$s%3$s"),
        {picture_options(), common_options(), case_note(), largest_size()});
  }
  if (subcommand == "apply") {
    // TRANSLATORS: %1$s is the options that choose a picture, %2$s the lines
    // of --help and --version, %3$s a note on letter case, %4$s the largest
    // size ("7680x4320").
    return fill(
        tr("Uso: korva apply (--id ID | --code CÓDIGO | --pattern P --palette Q --seed N\n"
           "                  [--light]) [--span | --monitor TELA | --size LxA] [--pair]\n"
           "\n"
           "Pinta um papel de parede e o define como fundo da área de trabalho, como o botão\n"
           "\"Definir Papel de Parede\" do aplicativo: a mesma pasta, os mesmos nomes de arquivo\n"
           "(korva-ID.png, korva-custom-N.png) e o mesmo método da área de trabalho. Com várias\n"
           "telas, cada uma recebe a composição pintada no seu tamanho e na sua orientação.\n"
           "\n"
           "%1$s"
           "  --span             uma só pintura estendida por todas as telas, cada uma\n"
           "                     mostrando a sua parte\n"
           "  --monitor TELA     só a tela com esse nome (veja `korva monitors`); as outras\n"
           "                     ficam como estão\n"
           "  --size LxA         uma imagem de largura x altura pixels, de 1x1 a %4$s, para\n"
           "                     todas as telas (padrão: o tamanho de cada tela)\n"
           "  --pair             define as variantes clara e escura como par, onde a área de\n"
           "                     trabalho guarda uma imagem para o estilo escuro\n"
           "%2$s%3$s"),
        {picture_options(), common_options(), case_note(), largest_size()});
  }
  if (subcommand == "daily") {
    // TRANSLATORS: %s is the lines of --help and --version.
    return fill(
        tr("Uso: korva daily [--date AAAA-MM-DD] (--print | --apply)\n"
           "       korva daily --from-favourites on|off [--print | --apply]\n"
           "\n"
           "O papel de parede do dia: padrão, paleta e semente vêm só da data, os mesmos em\n"
           "qualquer computador naquele dia; ou, ligado, um dos favoritos, cada dia o seguinte.\n"
           "\n"
           "  --date AAAA-MM-DD  outro dia (padrão: hoje)\n"
           "  --print            escreve padrão, paleta, semente, modo e código numa linha,\n"
           "                     separados por tabulação\n"
           "  --apply            define o papel de parede do dia como fundo da área de trabalho,\n"
           "                     em cada tela ou estendido, como o último definido\n"
           "  --from-favourites on|off\n"
           "                     o papel de parede do dia vem dos favoritos (on) ou da regra\n"
           "                     abaixo (off); sem favoritos, da regra\n"
           "%s"
           "\n"
           "A regra: d = dias de 1970-01-01 até a data, c = d mod 84, r = c mod 6, q = c div 6;\n"
           "padrão = r; paleta = (q + 5 r) mod 14; semente = FNV-1a de 32 bits do texto\n"
           "\"AAAA-MM-DD\", mod 100000. Cada 84 dias trazem todas as combinações de padrão e\n"
           "paleta; de um dia para o outro mudam os dois.\n"
           "O modo segue o estilo da área de trabalho (org.gnome.desktop.interface color-scheme,\n"
           "ou color-scheme de org.freedesktop.appearance no portal); sem resposta, escuro. Onde\n"
           "a área de trabalho guarda uma imagem para o estilo escuro, --apply define as duas\n"
           "variantes como par.\n"),
        {common_options()});
  }
  if (subcommand == "list") {
    // TRANSLATORS: %s is the lines of --help and --version.
    return fill(tr("Uso: korva list\n"
                   "\n"
                   "O catálogo, uma linha por papel de parede: id, nome, padrão, paleta, modo e\n"
                   "código, separados por tabulação.\n"
                   "\n"
                   "%s"),
                {common_options()});
  }
  if (subcommand == "monitors") {
    // TRANSLATORS: %s is the lines of --help and --version.
    return fill(tr("Uso: korva monitors\n"
                   "\n"
                   "As telas, uma linha por tela: nome, tamanho em pixels, escala, posição,\n"
                   "principal ou não, rotação e o que o Korva definiu nela por último (código e\n"
                   "id, ou -), separados por tabulação.\n"
                   "\n"
                   "%s"),
                {common_options()});
  }
  if (subcommand == "favourites") {
    // TRANSLATORS: %s is the lines of --help and --version.
    return fill(tr("Uso: korva favourites [add | remove] [ID | --code CÓDIGO]\n"
                   "\n"
                   "Sem ação, lista os favoritos, uma linha cada: código, id (ou -), padrão,\n"
                   "paleta, modo e semente, separados por tabulação.\n"
                   "\n"
                   "  add ID             marca um papel de parede do catálogo como favorito\n"
                   "  add --code CÓDIGO  marca a composição do código (uma criação sua)\n"
                   "  remove ID | --code CÓDIGO\n"
                   "                     desmarca\n"
                   "%s"),
                {common_options()});
  }
  if (subcommand == "history") {
    // TRANSLATORS: %s is the lines of --help and --version.
    return fill(tr("Uso: korva history\n"
                   "\n"
                   "Os papéis de parede definidos, do mais novo ao mais antigo, uma linha cada:\n"
                   "quando (UTC), código, id (ou -), padrão, paleta, modo, como (each: cada tela\n"
                   "o seu; span: estendido; monitor NOME: uma tela) e por quem (window, command,\n"
                   "daily), separados por tabulação.\n"
                   "\n"
                   "%s"),
                {common_options()});
  }
  return main_help();
}

}  // namespace korva::cli
