#include "shell/page_ends.hpp"

#include "language/translate.hpp"

namespace korva::shell {

using language::fill;
using language::tr;

AfterPageEnd PageEnds::ended(Clock::time_point now) {
  const bool repeated = last_end_ && now - *last_end_ < kRepeatedEndWindow;
  last_end_ = now;
  return repeated ? AfterPageEnd::wait_for_user : AfterPageEnd::load_again;
}

std::string page_end_text(PageEndCause cause, AfterPageEnd after) {
  const std::string why =
      cause == PageEndCause::memory_limit
          ? tr("A página parou: o processo que a exibia passou do limite de memória e foi "
               "encerrado.")
          : tr("A página parou: o processo que a exibia terminou de repente.");
  const std::string what =
      after == AfterPageEnd::load_again
          ? tr("Ela foi carregada de novo.")
          : tr("É a segunda vez em menos de um minuto: ela só será carregada de novo quando "
               "você pedir.");
  return why + " " + what;
}

std::string lost_picture_text(std::uint32_t width, std::uint32_t height) {
  // TRANSLATORS: %s is the picture's size, such as 3840×2160.
  return fill(tr("A imagem de %s que a página entregava se perdeu com ela: nenhum arquivo foi "
                 "gravado."),
              {std::to_string(width) + "×" + std::to_string(height)});
}

std::string load_again_label() { return tr("Carregar de novo"); }

}  // namespace korva::shell
