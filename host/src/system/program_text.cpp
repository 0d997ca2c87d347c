// The texts about programs that people read: how a run ended, and a command
// line to show.
#include <cstring>

#include "system/error_text.hpp"
#include "system/program.hpp"

namespace korva::system {

std::string describe_outcome(const ProgramResult& result) {
  switch (result.status) {
    case ProgramResult::Status::exited:
      return "terminou com o código " + std::to_string(result.code);
    case ProgramResult::Status::signalled: {
      const char* name = ::strsignal(result.code);
      return "foi encerrado pelo sinal " + std::to_string(result.code) +
             (name != nullptr ? std::string(" (") + name + ")" : std::string());
    }
    case ProgramResult::Status::lost:
      return "rodou, mas não foi possível saber como terminou: " + system_error_text(result.code);
    case ProgramResult::Status::timed_out:
      return "não respondeu em " + std::to_string((result.code + 999) / 1000) +
             " s e foi encerrado";
    case ProgramResult::Status::cancelled:
      return "foi interrompido porque o Korva está fechando";
    case ProgramResult::Status::not_started:
      break;
  }
  return "não pôde ser iniciado: " + system_error_text(result.code);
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
