#include "desktop/tool_steps.hpp"

#include <cerrno>
#include <utility>

namespace korva::desktop {
namespace {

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
  std::string text(name);
  if (!value) return text + " não está definida";
  return text + " é \"" + std::string(*value) + "\"";
}

std::string quoted_command(const Argv& argv) { return "`" + command_line_text(argv) + "`"; }

}  // namespace

std::string_view failure_advice(Desktop desktop) {
  switch (desktop) {
    case Desktop::gnome:
    case Desktop::cinnamon:
    case Desktop::mate:
      return "O gsettings guarda a configuração pelo barramento de mensagens da sessão (D-Bus): "
             "inicie o Korva de dentro da sessão do desktop.";
    case Desktop::xfce:
      return "Inicie o Korva de dentro da sessão do XFCE, com a área de trabalho (xfdesktop) "
             "em execução.";
    case Desktop::kde:
      return "Inicie o Korva de dentro da sessão do Plasma, com o plasmashell em execução.";
    case Desktop::sway:
      return "Inicie o Korva de dentro da sessão do sway (SWAYSOCK indica o seu socket), com o "
             "swaybg instalado.";
    case Desktop::lxqt:
      return "Deixe o pcmanfm-qt desenhar a área de trabalho (pcmanfm-qt --desktop) e tente de "
             "novo.";
    case Desktop::lxde:
      return "Deixe o pcmanfm desenhar a área de trabalho (pcmanfm --desktop) e tente de novo.";
    case Desktop::x11:
      return "O feh desenha na janela raiz do display X11 indicado por DISPLAY.";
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
    : desktop_(desktop), env_(env), saved_path_(std::move(saved_path)) {}

std::optional<ProgramResult> ToolSteps::succeed(const Argv& argv, system::Output output) {
  ProgramResult result = system::run_program(argv, env_, output);
  if (result.succeeded()) return result;
  if (result.status == ProgramResult::Status::not_started && result.code == ENOENT) {
    fail("o programa " + argv[0] + " não foi encontrado no PATH. Instale-o (pacote Debian " +
         std::string(debian_package(argv[0])) + ") e tente de novo.");
  } else {
    fail(quoted_command(argv) + " " + describe_outcome(result) + ". " +
         std::string(failure_advice(desktop_)));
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
  std::string text =
      quoted_command(set_argv) + " terminou sem erro, mas o valor não ficou guardado";
  if (!read_argv.empty()) {
    text += " (" + quoted_command(read_argv) + " devolve ";
    text += found.empty() ? std::string("nada") : "\"" + std::string(found) + "\"";
    text += ")";
  }
  fail(text + ". " + std::string(failure_advice(desktop_)));
}

void ToolSteps::fail(const std::string& what) {
  if (failed()) return;
  std::string context = "Não foi possível definir o papel de parede no " +
                        std::string(desktop_label(desktop_)) + ": ";
  if (desktop_ == Desktop::x11) {
    context =
        "Não foi possível definir o papel de parede: nenhum desktop compatível foi "
        "detectado (" +
        detection_summary(env_) + "), então o feh foi tentado no display X11: ";
  }
  error_ = context + what + " A imagem está salva em " + saved_path_ + ".";
}

}  // namespace korva::desktop
