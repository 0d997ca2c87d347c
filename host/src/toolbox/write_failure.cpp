#include "toolbox/write_failure.hpp"

#include <cerrno>
#include <string>

#include "toolbox/text.hpp"

namespace korva::toolbox {
namespace {

// The reason in plain words for the errors a write or a folder creation meets
// in practice; empty for the rest, whose system text stands alone.
std::string_view plain_reason(WriteStep step, int error_number) {
  switch (error_number) {
    case ENOSPC:
      return "não há espaço livre no disco";
    case EDQUOT:
      return "a cota de disco do usuário acabou";
    case EROFS:
      return "o sistema de arquivos é somente leitura";
    case EACCES:
    case EPERM:
      return "não há permissão para gravar nela";
    case ENOENT:
      return "a pasta não existe";
    case ENOTDIR:
      return "uma parte do caminho não é uma pasta";
    case EEXIST:
      return step == WriteStep::create_folder ? "já existe um arquivo com esse nome" : "";
    case EFBIG:
      return "o arquivo passaria do tamanho máximo permitido";
    case EIO:
      return "houve um erro de leitura ou gravação no disco";
    case ENAMETOOLONG:
      return "o nome é longo demais";
    default:
      return "";
  }
}

}  // namespace

Failure write_failure(WriteStep step, std::string_view folder, std::string_view name,
                      const Failure& cause) {
  // A failure of Korva's own (no free numbered name) already says it all.
  if (cause.error_number == 0) return cause;
  std::string text = "Não foi possível ";
  switch (step) {
    case WriteStep::save:
      text += "salvar \"" + lossy_utf8(name) + "\" na pasta ";
      break;
    case WriteStep::store:
      text += "gravar \"" + lossy_utf8(name) + "\" na pasta ";
      break;
    case WriteStep::create_folder:
      text += "criar a pasta ";
      break;
  }
  text += lossy_utf8(folder);
  const std::string_view reason = plain_reason(step, cause.error_number);
  if (!reason.empty()) text.append(": ").append(reason);
  text += ". Erro do sistema: " + cause.text;
  return Failure{std::move(text), cause.error_number};
}

}  // namespace korva::toolbox
