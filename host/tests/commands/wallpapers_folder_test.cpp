// Where set_wallpaper keeps the desktop's pictures, its lock, and the tidying
// of the pictures nothing names any more; set_wallpaper run by several
// processes at once.
#include "commands/wallpapers_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "commands/wallpaper_commands.hpp"
#include "support/child.hpp"
#include "support/files.hpp"
#include "support/temp_folder.hpp"

namespace korva::commands {
namespace {

using testing::folder_entries;
using testing::in_child;
using testing::read_file;
using testing::write_file;

TEST(WallpapersFolder, IsInTheUsersDataFolderNeverInATemporaryOne) {
  struct Case {
    system::Environment env;
    std::string folder;
  };
  const Case cases[] = {
      {{{"HOME", "/home/ana"}, {"TMPDIR", "/tmp"}}, "/home/ana/.local/share/korva/wallpapers"},
      {{{"HOME", "/home/ana"}, {"XDG_DATA_HOME", "/data/ana"}}, "/data/ana/korva/wallpapers"},
      // A relative XDG_DATA_HOME is ignored, as the XDG rules ask.
      {{{"HOME", "/home/ana"}, {"XDG_DATA_HOME", "data"}}, "/home/ana/.local/share/korva/wallpapers"},
      {{{"XDG_DATA_HOME", "/data/ana"}}, "/data/ana/korva/wallpapers"},
  };
  for (const auto& c : cases) {
    const auto folder = linux_wallpapers_folder(c.env);
    ASSERT_TRUE(folder.ok()) << c.folder;
    EXPECT_EQ(folder.value(), c.folder);
  }
  // Without HOME the account database gives the home folder.
  const auto from_account = linux_wallpapers_folder(system::Environment{});
  ASSERT_TRUE(from_account.ok());
  EXPECT_TRUE(from_account.value().ends_with("/.local/share/korva/wallpapers"))
      << from_account.value();
}

TEST(WallpapersFolder, IsMadeForTheUserAlone) {
  korva::testing::TempFolder scratch;
  const std::string folder = scratch / "share/korva/wallpapers";
  const std::string made = in_child([&] {
    ::umask(022);
    const toolbox::Status status = make_private_wallpapers_folder(folder);
    return status.ok() ? std::string("made") : status.error();
  });
  EXPECT_EQ(made, "made");
  for (const std::string& created : {scratch / "share", scratch / "share/korva", folder})
    EXPECT_EQ(testing::permission_bits(created), 0700u) << created;
}

// Another account's folder (as /tmp/korva could be, made first by anyone) is
// never written into.
TEST(WallpapersFolder, AFolderOfAnotherAccountIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another account needs root";
  korva::testing::TempFolder scratch;
  const std::string folder = scratch / "korva";
  testing::make_folder(folder);
  ::chmod(folder.c_str(), 0777);
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  const toolbox::Status status = make_private_wallpapers_folder(folder);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "A pasta " + folder +
                                " pertence a outra conta deste computador, e o Korva não grava "
                                "nela.");
}

void age(const std::string& path, std::chrono::seconds by) {
  const auto then = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - by);
  const utimbuf times{then, then};
  ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

TEST(RemoveUnnamedPictures, KeepsWhatIsNamedAndEverythingNotKorvas) {
  korva::testing::TempFolder scratch;
  const std::string folder = scratch / "wallpapers";
  testing::make_folder(folder);
  auto in = [&](const std::string& name) { return folder + "/" + name; };
  const std::string hash = "0123456789abcdef";
  const std::string old_hash = "fedcba9876543210";
  struct Entry {
    std::string name;
    bool stays;
  };
  const std::vector<Entry> entries = {
      {"korva-shown.png", true},                         // named by the desktop
      {".korva-shown." + hash + ".png", true},           // a link of it: the same file
      {"korva-pair-d.png", true},                        // named, as the other half of a pair
      {"korva-old.png", false},                          // shown once, named no more
      {".korva-old." + old_hash + ".png", false},        // its snapshot
      {".korva-shown." + old_hash + ".png", false},      // an earlier snapshot of a kept name
      {".korva-" + std::string(32, 'a') + ".part", true},  // a write on its way
      {".korva-" + std::string(32, 'b') + ".part", false}, // a write that died an hour ago
      {".korva-old." + hash + ".png.Ab12Cd", false},      // a snapshot's copy that died
      {"notes.txt", true},                               // the user's own
      {"sunset.png", true},                              // not a name Korva gives
      {".lock", true},
  };
  for (const auto& entry : entries) write_file(in(entry.name), entry.name);
  ASSERT_EQ(::unlink(in(".korva-shown." + hash + ".png").c_str()), 0);
  ASSERT_EQ(::link(in("korva-shown.png").c_str(), in(".korva-shown." + hash + ".png").c_str()), 0);
  age(in(".korva-" + std::string(32, 'b') + ".part"), std::chrono::hours(2));
  age(in(".korva-old." + hash + ".png.Ab12Cd"), std::chrono::hours(2));
  // Links and folders of Korva's names are not its files.
  std::filesystem::create_directory(in("korva-folder.png"));
  write_file(scratch / "elsewhere.png", "elsewhere");
  std::filesystem::create_symlink(scratch / "elsewhere.png", in("korva-link.png"));

  const std::vector<std::string> keep = {in("korva-shown.png"), in("korva-pair-d.png"),
                                         scratch / "not-in-the-folder.png"};
  remove_unnamed_pictures(folder, keep);

  std::vector<std::string> expected = {"korva-folder.png", "korva-link.png"};
  for (const auto& entry : entries)
    if (entry.stays) expected.push_back(entry.name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder_entries(folder), expected);
  EXPECT_EQ(read_file(scratch / "elsewhere.png"), "elsewhere");
}

TEST(WallpapersFolderLock, OneHolderAtATimeAndAClearTextWhenTheOtherTakesTooLong) {
  korva::testing::TempFolder scratch;
  const std::string folder = scratch.path();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    auto lock = lock_wallpapers_folder(folder);
    const char byte = lock.ok() && lock.value().held() ? 'y' : 'n';
    (void)!::write(ready[1], &byte, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  const auto waited = lock_wallpapers_folder(folder, std::chrono::milliseconds(100));
  ASSERT_FALSE(waited.ok());
  EXPECT_EQ(waited.error(), "Outro Korva está definindo o papel de parede (na pasta " + folder +
                                ") e não terminou a tempo; tente de novo daqui a pouco.");
  // It is taken as soon as the holder lets go (its process ending, here).
  auto taken = lock_wallpapers_folder(folder, std::chrono::seconds(10));
  ASSERT_TRUE(taken.ok());
  EXPECT_TRUE(taken.value().held());
  int status = 0;
  ::waitpid(holder, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

// Several set_wallpaper at once, as the window, the daily timer and commands
// may run them: each is set whole, one after another; the desktop ends with
// the last one; nothing but that one's file is left.
TEST(SetWallpaper, AppliesAtTheSameTimeFollowOneAnother) {
  korva::testing::TempFolder scratch;
  const std::string desktop = scratch / "desktop";  // what the stand-in desktop names
  const std::string journal = scratch / "journal";
  constexpr int kApplies = 6;
  std::vector<pid_t> children;
  for (int i = 0; i < kApplies; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child != 0) {
      children.push_back(child);
      continue;
    }
    testing::set_env("XDG_DATA_HOME", scratch.path().c_str());
    PictureRoad road = linux_picture_road();
    road.set = [&](const DesktopPicture& picture) {
      auto note = [&](const std::string& line) {
        FILE* file = std::fopen(journal.c_str(), "a");
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
      };
      note("begin " + picture.path);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      // The picture is whole when the desktop is told.
      if (read_file(picture.path) != picture.path.substr(picture.path.rfind('/') + 1))
        note("partial " + picture.path);
      write_file(desktop, picture.path);
      note("end " + picture.path);
      return toolbox::success();
    };
    road.shown = [&] { return std::optional(std::vector<std::string>{read_file(desktop)}); };
    const std::string name = "korva-" + std::to_string(i) + ".png";
    const std::vector<std::uint8_t> bytes(name.begin(), name.end());
    const auto applied = set_wallpaper(WallpaperArguments{bytes, name}, road);
    ::_exit(applied.ok() ? 0 : 1);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Each begin is followed by its own end before the next begins.
  std::vector<std::string> lines;
  const std::string text = read_file(journal);
  for (std::size_t at = 0; at < text.size();) {
    const auto end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 2u * kApplies) << text;
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    ASSERT_TRUE(lines[i].starts_with("begin ")) << text;
    EXPECT_EQ(lines[i + 1], "end " + lines[i].substr(6)) << text;
  }
  const std::string last = read_file(desktop);
  EXPECT_EQ(lines.back(), "end " + last);
  EXPECT_EQ(folder_entries(scratch / "korva/wallpapers"),
            (std::vector<std::string>{".lock", last.substr(last.rfind('/') + 1)}));
}

}  // namespace
}  // namespace korva::commands
