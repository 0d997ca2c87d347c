#include "commands/downloads_folder.hpp"

#include <gtest/gtest.h>

#include "support/child.hpp"
#include "toolbox/folders.hpp"

namespace korva::commands {
namespace {

using testing::in_child;
using testing::set_env;

TEST(DownloadsFolder, IsDownloadsInTheHomeFolderWhereNoUserDirsNameOne) {
  for (const char* home : {"/home/ana", "", static_cast<const char*>(nullptr)}) {
    const std::string result = in_child([&] {
      set_env("HOME", home);
      set_env("XDG_CONFIG_HOME", nullptr);  // no user-dirs.dirs of the test runner's
      const auto home_folder = toolbox::home_folder();
      if (!home_folder) return std::string("<no home>");
      return downloads_folder().value_or("<none>") + "|" +
             toolbox::join_path(*home_folder, "Downloads");
    });
    const auto bar = result.find('|');
    ASSERT_NE(bar, std::string::npos) << result;
    EXPECT_EQ(result.substr(0, bar), result.substr(bar + 1)) << (home ? home : "unset");
  }
}

}  // namespace
}  // namespace korva::commands
