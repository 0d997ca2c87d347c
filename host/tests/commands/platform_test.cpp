// The macOS ways, which a Linux build builds but never runs (its picture road
// has its own tests in macos_picture_test.cpp).
#include "commands/platform.hpp"

#include <gtest/gtest.h>

namespace korva::commands {
namespace {

TEST(SystemWays, MacosKeepsItsDownloadsInTheHomeFolderAndShowsNoFile) {
  const SystemWays macos = macos_ways();
  EXPECT_EQ(macos.downloads_in("/Users/ana"), "/Users/ana/Downloads");
  EXPECT_EQ(macos.downloads_in("/Users/ana/"), "/Users/ana/Downloads");
  const toolbox::Status shown = macos.file_shower()("/Users/ana/Downloads/korva-a.png");
  ASSERT_FALSE(shown.ok());
  EXPECT_EQ(shown.error(), "Mostrar arquivos não é possível nesta plataforma");
  EXPECT_FALSE(macos.keeps_dark_style_picture());
  // Nothing of its folder is ever removed.
  EXPECT_EQ(macos.picture_road().shown, nullptr);
}

}  // namespace
}  // namespace korva::commands
