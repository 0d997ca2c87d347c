#include "toolbox/write_failure.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include "toolbox/system_error.hpp"

namespace korva::toolbox {
namespace {

TEST(WriteFailure, SaysWhatFailedWhereAndWhyThenTheSystemsText) {
  const struct {
    WriteStep step;
    Failure cause;
    const char* text;
  } cases[] = {
      {WriteStep::save, system_failure(ENOSPC),
       "Não foi possível salvar \"a.png\" na pasta /d: não há espaço livre no disco. Erro do "
       "sistema: No space left on device (os error 28)"},
      {WriteStep::create_folder, system_failure(EEXIST),
       "Não foi possível criar a pasta /d: já existe um arquivo com esse nome. Erro do sistema: "
       "File exists (os error 17)"},
      // EEXIST while writing a file has no plain reason of its own.
      {WriteStep::store, system_failure(EEXIST),
       "Não foi possível gravar \"a.png\" na pasta /d. Erro do sistema: File exists (os error 17)"},
      // Korva's own text (no system error) is not worded again.
      {WriteStep::save, Failure{"Não há nome livre em /d"}, "Não há nome livre em /d"},
  };
  for (const auto& c : cases) {
    const Failure failure = write_failure(c.step, "/d", "a.png", c.cause);
    EXPECT_EQ(failure.text, c.text);
    EXPECT_EQ(failure.error_number, c.cause.error_number);
  }
}

}  // namespace
}  // namespace korva::toolbox
