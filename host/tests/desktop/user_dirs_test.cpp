#include "desktop/user_dirs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/stand_ins.hpp"

namespace korva::desktop {
namespace {

using system::Environment;

using testing::TempFolder;
using testing::write_file;

TEST(DesktopUserDirs, ParsesTheDownloadLineAsTheXdgToolsWriteIt) {
  const std::string home = "/home/ana";
  struct Case {
    const char* label;
    std::string text;
    std::string expected;  // empty: no usable line
  };
  const std::vector<Case> cases = {
      {"as written by xdg-user-dirs-update",
       "# This file is written by xdg-user-dirs-update\n"
       "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_DOWNLOAD_DIR=\"$HOME/Transfer\xC3\xAAncias\"\n"
       "XDG_MUSIC_DIR=\"$HOME/M\xC3\xBAsica\"\n",
       "/home/ana/Transfer\xC3\xAAncias"},
      {"an absolute value", "XDG_DOWNLOAD_DIR=\"/srv/downloads\"\n", "/srv/downloads"},
      {"a quoted value with spaces and escaped quotes",
       "XDG_DOWNLOAD_DIR=\"$HOME/Meus \\\"Downloads\\\" \\\\ aqui\"\n",
       "/home/ana/Meus \"Downloads\" \\ aqui"},
      {"blanks around the equals sign", "  XDG_DOWNLOAD_DIR = \"$HOME/dl\"", "/home/ana/dl"},
      {"the home itself", "XDG_DOWNLOAD_DIR=\"$HOME/\"\n", "/home/ana"},
      {"the last line wins",
       "XDG_DOWNLOAD_DIR=\"$HOME/old\"\nXDG_DOWNLOAD_DIR=\"$HOME/new\"\n", "/home/ana/new"},
      {"a later unusable line does not undo a good one",
       "XDG_DOWNLOAD_DIR=\"$HOME/good\"\nXDG_DOWNLOAD_DIR=relative\n", "/home/ana/good"},
      {"a commented-out line", "#XDG_DOWNLOAD_DIR=\"$HOME/x\"\n", ""},
      {"an unquoted value", "XDG_DOWNLOAD_DIR=$HOME/x\n", ""},
      {"a relative value", "XDG_DOWNLOAD_DIR=\"Downloads\"\n", ""},
      {"$HOME glued to a name", "XDG_DOWNLOAD_DIR=\"$HOMEdir/x\"\n", ""},
      {"no closing quote", "XDG_DOWNLOAD_DIR=\"$HOME/x\n", ""},
      {"another key that starts alike", "XDG_DOWNLOAD_DIRS=\"$HOME/x\"\n", ""},
      {"an empty file", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_download_dir(c.text, home), c.expected) << c.label;
  }
}

class DownloadsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = temp_.path() + "/home";
    std::filesystem::create_directories(home_ + "/.config");
  }
  TempFolder temp_;
  std::string home_;
};

TEST_F(DownloadsFolder, ReadsUserDirsFromTheDefaultConfigFolder) {
  write_file(home_ + "/.config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Baixados\"\n");
  EXPECT_EQ(downloads_folder(home_, Environment{}), home_ + "/Baixados");
  EXPECT_FALSE(std::filesystem::exists(home_ + "/Baixados")) << "the folder is never created";
}

TEST_F(DownloadsFolder, ReadsUserDirsFromXdgConfigHome) {
  const std::string config = temp_.path() + "/elsewhere";
  std::filesystem::create_directories(config);
  write_file(config + "/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"/mnt/dados/baixados\"\n");
  write_file(home_ + "/.config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/wrong\"\n");
  EXPECT_EQ(downloads_folder(home_, Environment{{"XDG_CONFIG_HOME", config}}),
            "/mnt/dados/baixados");
}

TEST_F(DownloadsFolder, IgnoresARelativeOrEmptyXdgConfigHome) {
  write_file(home_ + "/.config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/dl\"\n");
  EXPECT_EQ(downloads_folder(home_, Environment{{"XDG_CONFIG_HOME", "relative"}}), home_ + "/dl");
  EXPECT_EQ(downloads_folder(home_, Environment{{"XDG_CONFIG_HOME", ""}}), home_ + "/dl");
}

TEST_F(DownloadsFolder, FallsBackToDownloadsInTheHome) {
  // No file at all.
  EXPECT_EQ(downloads_folder(home_, Environment{}), home_ + "/Downloads");
  // A file without the line.
  write_file(home_ + "/.config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
  EXPECT_EQ(downloads_folder(home_, Environment{}), home_ + "/Downloads");
  // A folder where the file should be.
  std::filesystem::remove(home_ + "/.config/user-dirs.dirs");
  std::filesystem::create_directory(home_ + "/.config/user-dirs.dirs");
  EXPECT_EQ(downloads_folder(home_, Environment{}), home_ + "/Downloads");
}

TEST_F(DownloadsFolder, HomeWithATrailingSlashGivesNoDoubleSlash) {
  write_file(home_ + "/.config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/dl\"\n");
  EXPECT_EQ(downloads_folder(home_ + "/", Environment{}), home_ + "/dl");
  std::filesystem::remove(home_ + "/.config/user-dirs.dirs");
  EXPECT_EQ(downloads_folder(home_ + "/", Environment{}), home_ + "/Downloads");
}

}  // namespace
}  // namespace korva::desktop
