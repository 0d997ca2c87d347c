// The commands' texts for a picture they could not write: Korva's own sentence
// in the user's language (what failed, where, and why in plain words), then
// the system's text as the system gives it.
#pragma once

#include <string_view>

#include "toolbox/result.hpp"

namespace korva::toolbox {

// What was being done when the system call failed.
enum class WriteStep {
  save,           // save_wallpaper writing into Downloads
  store,          // set_wallpaper writing into its temporary folder
  create_folder,  // set_wallpaper creating that folder
};

// `cause` worded for the user, e.g. for a full disk while saving:
// Não foi possível salvar "korva-a.png" na pasta /home/ana/Downloads: não há
// espaço livre no disco. Erro do sistema: No space left on device (os error 28)
// For create_folder, `name` is not used. Paths and names are quoted as their
// UTF-8 text (invalid bytes replaced). The error number is kept. A cause
// that is no system error (error number 0) is Korva's own text: returned as it is.
Failure write_failure(WriteStep step, std::string_view folder, std::string_view name,
                      const Failure& cause);

}  // namespace korva::toolbox
