#include "desktop/tool_steps.hpp"

#include <cerrno>
#include <utility>

#include "language/translate.hpp"

namespace korva::desktop {
namespace {

using language::fill;
using language::tr;

using system::command_line_text;
using system::describe_outcome;
using system::ProgramResult;

// The Debian package that provides each tool, for the "install it" advice.
std::string_view debian_package(std::string_view program) {
  if (program == "gsettings") return "libglib2.0-bin";
  if (program == "xfconf-query") return "xfconf";
  if (program == "swaymsg") return "sway";
  if (program == "gdbus") return "libglib2.0-bin";
  return program;  // pcmanfm-qt, pcmanfm and feh are packaged under their own names
}

std::string describe_variable(const system::Environment& env, std::string_view name) {
  const auto value = env.get(name);
  // TRANSLATORS: the name of an environment variable, and its value.
  if (!value) return fill(tr("%s não está definida"), {name});
  return fill(tr("%1$s é \"%2$s\""), {name, *value});
}

std::string quoted_command(const Argv& argv) { return "`" + command_line_text(argv) + "`"; }

}  // namespace

const char* failure_advice(Desktop desktop) {
  switch (desktop) {
    case Desktop::gnome:
    case Desktop::cinnamon:
    case Desktop::mate:
      return tr(
          "O gsettings guarda a configuração pelo barramento de mensagens da sessão (D-Bus): "
          "inicie o Korva de dentro da sessão do desktop.");
    case Desktop::xfce:
      return tr(
          "Inicie o Korva de dentro da sessão do XFCE, com a área de trabalho (xfdesktop) "
          "em execução.");
    case Desktop::kde:
      return tr("Inicie o Korva de dentro da sessão do Plasma, com o plasmashell em execução.");
    case Desktop::sway:
      return tr(
          "Inicie o Korva de dentro da sessão do sway (SWAYSOCK indica o seu socket), com o "
          "swaybg instalado.");
    case Desktop::lxqt:
      return tr(
          "Deixe o pcmanfm-qt desenhar a área de trabalho (pcmanfm-qt --desktop) e tente de "
          "novo.");
    case Desktop::lxde:
      return tr("Deixe o pcmanfm desenhar a área de trabalho (pcmanfm --desktop) e tente de novo.");
    case Desktop::x11:
      return tr("O feh desenha na janela raiz do display X11 indicado por DISPLAY.");
    case Desktop::unknown:
      break;
  }
  return "";
}

std::string detection_summary(const system::Environment& env) {
  return describe_variable(env, "XDG_CURRENT_DESKTOP") + ", " +
         describe_variable(env, "DESKTOP_SESSION");
}

ToolSteps::ToolSteps(Desktop desktop, const system::Environment& env, std::string saved_path)
    : ToolSteps(desktop, env, std::vector<std::string>{std::move(saved_path)}) {}

ToolSteps::ToolSteps(Desktop desktop, const system::Environment& env,
                     std::vector<std::string> saved_paths)
    : desktop_(desktop), env_(env), saved_paths_(std::move(saved_paths)) {}

std::optional<ProgramResult> ToolSteps::succeed(const Argv& argv, system::Output output) {
  ProgramResult result = system::run_program(argv, env_, output);
  if (result.succeeded()) return result;
  if (result.status == ProgramResult::Status::not_started && result.code == ENOENT) {
    // TRANSLATORS: a program's name, and the Debian package that has it.
    fail(fill(tr("o programa %1$s não foi encontrado no PATH. Instale-o (pacote Debian %2$s) e "
                 "tente de novo."),
              {argv[0], debian_package(argv[0])}));
  } else {
    // TRANSLATORS: a command line, how it ended ("terminou com o código 1"), and what to do.
    fail(fill(tr("%1$s %2$s. %3$s"),
              {quoted_command(argv), describe_outcome(result), failure_advice(desktop_)}));
  }
  return std::nullopt;
}

bool ToolSteps::run(const Argv& argv, Effect effect) {
  if (!succeed(argv, system::Output::discard)) return false;
  if (effect == Effect::names_picture) picture_named_ = true;
  return true;
}

std::optional<std::string> ToolSteps::read(const Argv& argv) {
  std::optional<ProgramResult> result = succeed(argv, system::Output::capture);
  if (!result) return std::nullopt;
  return std::move(result->output);
}

void ToolSteps::fail_unconfirmed(const Argv& set_argv, const Argv& read_argv,
                                 std::string_view found) {
  const std::string set = quoted_command(set_argv);
  const char* advice = failure_advice(desktop_);
  if (read_argv.empty()) {
    // TRANSLATORS: the command line that set the value, and what to do.
    fail(fill(tr("%1$s terminou sem erro, mas o valor não ficou guardado. %2$s"), {set, advice}));
  } else if (found.empty()) {
    // TRANSLATORS: the command lines that set and read the value, and what to do.
    fail(
        fill(tr("%1$s terminou sem erro, mas o valor não ficou guardado (%2$s devolve nada). %3$s"),
             {set, quoted_command(read_argv), advice}));
  } else {
    // TRANSLATORS: the command lines that set and read the value, what was read, and what to do.
    fail(fill(tr("%1$s terminou sem erro, mas o valor não ficou guardado (%2$s devolve "
                 "\"%3$s\"). %4$s"),
              {set, quoted_command(read_argv), found, advice}));
  }
}

void ToolSteps::fail(const std::string& what) {
  if (failed()) return;
  if (saved_paths_.size() == 1) {
    const std::string& saved = saved_paths_.front();
    // TRANSLATORS: the desktop's name ("GNOME"), what went wrong, and the picture's path.
    error_ = fill(
        tr("Não foi possível definir o papel de parede no %1$s: %2$s A imagem está salva em %3$s."),
        {desktop_label(desktop_), what, saved});
    if (desktop_ == Desktop::x11) {
      // TRANSLATORS: how the desktop was looked for, what went wrong, and the picture's path.
      error_ = fill(tr("Não foi possível definir o papel de parede: nenhum desktop compatível foi "
                       "detectado (%1$s), então o feh foi tentado no display X11: %2$s A imagem "
                       "está salva em %3$s."),
                    {detection_summary(env_), what, saved});
    }
    return;
  }
  std::string saved;
  for (const std::string& path : saved_paths_) saved += (saved.empty() ? "" : ", ") + path;
  // TRANSLATORS: the desktop's name ("GNOME"), what went wrong, and the pictures' paths, one
  // for each monitor.
  error_ = fill(tr("Não foi possível definir o papel de parede no %1$s: %2$s As imagens estão "
                   "salvas em %3$s."),
                {desktop_label(desktop_), what, saved});
  if (desktop_ == Desktop::x11) {
    // TRANSLATORS: how the desktop was looked for, what went wrong, and the pictures' paths.
    error_ = fill(tr("Não foi possível definir o papel de parede: nenhum desktop compatível foi "
                     "detectado (%1$s), então o feh foi tentado no display X11: %2$s As imagens "
                     "estão salvas em %3$s."),
                  {detection_summary(env_), what, saved});
  }
}

}  // namespace korva::desktop
