#include "system/error_text.hpp"

#include <gtest/gtest.h>

namespace korva::system {
namespace {

TEST(SystemErrorText, IsTheDescriptionWithTheNumber) {
  EXPECT_EQ(system_error_text(2), "No such file or directory (os error 2)");
  EXPECT_EQ(system_error_text(17), "File exists (os error 17)");
  EXPECT_EQ(system_error_text(27), "File too large (os error 27)");
}

}  // namespace
}  // namespace korva::system
