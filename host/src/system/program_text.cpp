// The texts about programs that people read: how a run ended, and a command
// line to show.
#include <cstring>

#include "language/translate.hpp"
#include "system/error_text.hpp"
#include "system/program.hpp"

namespace korva::system {

using language::fill;
using language::tr;

std::string describe_outcome(const ProgramResult& result) {
  switch (result.status) {
    case ProgramResult::Status::exited:
      // TRANSLATORS: what a program did, after its command line: its exit status.
      return fill(tr("terminou com o código %s"), {std::to_string(result.code)});
    case ProgramResult::Status::signalled: {
      const std::string number = std::to_string(result.code);
      const char* name = ::strsignal(result.code);
      // TRANSLATORS: the signal's number and the system's name for it ("Killed").
      if (name != nullptr) return fill(tr("foi encerrado pelo sinal %1$s (%2$s)"), {number, name});
      return fill(tr("foi encerrado pelo sinal %s"), {number});
    }
    case ProgramResult::Status::lost:
      return fill(tr("rodou, mas não foi possível saber como terminou: %s"),
                  {system_error_text(result.code)});
    case ProgramResult::Status::timed_out:
      // TRANSLATORS: %s is a number of seconds.
      return fill(tr("não respondeu em %s s e foi encerrado"),
                  {std::to_string((result.code + 999) / 1000)});
    case ProgramResult::Status::cancelled:
      return tr("foi interrompido porque o Korva está fechando");
    case ProgramResult::Status::not_started:
      break;
  }
  return fill(tr("não pôde ser iniciado: %s"), {system_error_text(result.code)});
}

std::string command_line_text(const std::vector<std::string>& argv) {
  std::string text;
  for (const auto& word : argv) {
    if (!text.empty()) text.push_back(' ');
    const bool plain = !word.empty() && word.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789-_./:=@%+,") == std::string::npos;
    if (plain) {
      text += word;
      continue;
    }
    text.push_back('\'');
    for (const char c : word) {
      if (c == '\'') {
        text += "'\\''";
      } else {
        text.push_back(c);
      }
    }
    text.push_back('\'');
  }
  return text;
}

}  // namespace korva::system
