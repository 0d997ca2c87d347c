#include "toolbox/write_failure.hpp"

#include <cerrno>
#include <string>

#include "language/translate.hpp"
#include "toolbox/text.hpp"

namespace korva::toolbox {
namespace {

using language::fill;
using language::tr;

// The reason in plain words for the errors a write or a folder creation meets
// in practice; empty for the rest, whose system text stands alone.
const char* plain_reason(WriteStep step, int error_number) {
  switch (error_number) {
    case ENOSPC:
      return tr("não há espaço livre no disco");
    case EDQUOT:
      return tr("a cota de disco do usuário acabou");
    case EROFS:
      return tr("o sistema de arquivos é somente leitura");
    case EACCES:
    case EPERM:
      return tr("não há permissão para gravar nela");
    case ENOENT:
      return tr("a pasta não existe");
    case ENOTDIR:
      return tr("uma parte do caminho não é uma pasta");
    case EEXIST:
      return step == WriteStep::create_folder ? tr("já existe um arquivo com esse nome") : "";
    case EFBIG:
      return tr("o arquivo passaria do tamanho máximo permitido");
    case EIO:
      return tr("houve um erro de leitura ou gravação no disco");
    case ENAMETOOLONG:
      return tr("o nome é longo demais");
    default:
      return "";
  }
}

}  // namespace

Failure write_failure(WriteStep step, std::string_view folder, std::string_view name,
                      const Failure& cause) {
  // A failure of Korva's own (no free numbered name) already says it all.
  if (cause.error_number == 0) return cause;
  const std::string folder_text = lossy_utf8(folder);
  std::string what;
  switch (step) {
    case WriteStep::save:
      // TRANSLATORS: a file's name and the folder it was to go into.
      what = fill(tr("Não foi possível salvar \"%1$s\" na pasta %2$s"),
                  {lossy_utf8(name), folder_text});
      break;
    case WriteStep::store:
      what = fill(tr("Não foi possível gravar \"%1$s\" na pasta %2$s"),
                  {lossy_utf8(name), folder_text});
      break;
    case WriteStep::create_folder:
      what = fill(tr("Não foi possível criar a pasta %s"), {folder_text});
      break;
  }
  const std::string_view reason = plain_reason(step, cause.error_number);
  // TRANSLATORS: what failed, why in plain words, and the system's own text.
  std::string text =
      reason.empty() ? fill(tr("%1$s. Erro do sistema: %2$s"), {what, cause.text})
                     : fill(tr("%1$s: %2$s. Erro do sistema: %3$s"), {what, reason, cause.text});
  return Failure{std::move(text), cause.error_number};
}

}  // namespace korva::toolbox
