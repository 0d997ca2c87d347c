// The file of what the user keeps: reads and writes, a damaged file set
// aside once, and twenty writers at once losing nothing.
#include "keep/keep_file.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/child.hpp"
#include "support/files.hpp"
#include "support/temp_folder.hpp"

namespace korva::keep {
namespace {

using catalogue::Composition;
using testing::folder_entries;
using testing::read_file;

Favourite favourite(std::int64_t seed) {
  return Favourite{Composition{1, 2, seed, false}, "", "2027-01-04T15:00:00Z"};
}

TEST(KeptFilePath, IsInTheUsersDataFolder) {
  const auto set = kept_file_path(system::Environment{{"HOME", "/home/ana"}});
  ASSERT_TRUE(set.ok());
  EXPECT_EQ(set.value(), "/home/ana/.local/share/korva/kept.json");
  const auto xdg =
      kept_file_path(system::Environment{{"HOME", "/home/ana"}, {"XDG_DATA_HOME", "/d"}});
  ASSERT_TRUE(xdg.ok());
  EXPECT_EQ(xdg.value(), "/d/korva/kept.json");
}

TEST(KeepFile, IsEmptyUntilWrittenThenHoldsWhatWasWritten) {
  korva::testing::TempFolder scratch;
  const KeepFile file(scratch / "data/korva/kept.json");
  const auto nothing = file.read();
  ASSERT_TRUE(nothing.ok());
  EXPECT_TRUE(nothing.value().kept.favourites.empty());
  EXPECT_FALSE(testing::exists(scratch / "data"));  // reading makes nothing

  const auto changed = file.change([](Kept& kept) { return add_favourite(kept, favourite(7)); });
  ASSERT_TRUE(changed.ok()) << changed.error();
  EXPECT_EQ(testing::permission_bits(scratch / "data/korva"), 0700u);
  const auto read = file.read();
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read.value().kept.favourites.size(), 1u);
  EXPECT_EQ(read.value().kept.favourites[0].composition.seed, 7);
  EXPECT_EQ(read.value().notice, "");

  // An edit that fails writes nothing.
  const std::string before = read_file(file.path());
  const auto refused =
      file.change([](Kept&) { return toolbox::Status(toolbox::Failure{"no, thanks"}); });
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "no, thanks");
  EXPECT_EQ(read_file(file.path()), before);
  EXPECT_EQ(folder_entries(scratch / "data/korva"),
            (std::vector<std::string>{"kept.json", "kept.json.lock"}));
}

TEST(KeepFile, ADamagedFileIsSetAsideOnceAndKorvaGoesOnEmpty) {
  korva::testing::TempFolder scratch;
  testing::make_folder(scratch / "korva");
  const KeepFile file(scratch / "korva/kept.json");
  testing::write_file(file.path(), "{\"korva\":1,\"favourites\":[{\"code\":");
  const auto first = file.read();
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_TRUE(first.value().kept.favourites.empty());
  const std::string& notice = first.value().notice;
  EXPECT_TRUE(
      notice.starts_with("O arquivo dos favoritos e do histórico (" + file.path() +
                         ") estava danificado: o conteúdo não é o que o Korva grava (JSON). "
                         "Ele foi guardado como kept.json.damaged-"))
      << notice;
  std::vector<std::string> entries = folder_entries(scratch / "korva");
  ASSERT_EQ(entries.size(), 2u);  // the lock and the damaged file
  EXPECT_EQ(read_file(scratch / "korva/" + entries[0]), "{\"korva\":1,\"favourites\":[{\"code\":");
  // Once only: the next reading finds no file, and a change starts anew.
  EXPECT_EQ(file.read().value().notice, "");
  ASSERT_TRUE(file.change([](Kept& kept) { return add_favourite(kept, favourite(1)); }).ok());
  EXPECT_EQ(file.read().value().kept.favourites.size(), 1u);
}

TEST(KeepFile, AFolderThatCannotBeMadeIsOneClearFailure) {
  korva::testing::TempFolder scratch;
  testing::write_file(scratch / "korva", "a plain file");
  const KeepFile file(scratch / "korva/kept.json");
  const auto changed = file.change([](Kept& kept) { return add_favourite(kept, favourite(1)); });
  ASSERT_FALSE(changed.ok());
  EXPECT_EQ(changed.error(), "Não foi possível gravar os favoritos e o histórico (" + file.path() +
                                 "): File exists (os error 17)");
  EXPECT_EQ(read_file(scratch / "korva"), "a plain file");
}

// The window and several commands at once: each change waits for the one
// before, so none is lost.
TEST(KeepFile, TwentyWritersAtOnceKeepAllTwenty) {
  korva::testing::TempFolder scratch;
  const KeepFile file(scratch / "korva/kept.json");
  constexpr int kWriters = 20;
  std::vector<pid_t> children;
  for (int i = 0; i < kWriters; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const auto changed =
          file.change([i](Kept& kept) { return add_favourite(kept, favourite(i)); });
      ::_exit(changed.ok() ? 0 : 1);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto read = file.read();
  ASSERT_TRUE(read.ok());
  std::vector<std::int64_t> seeds;
  for (const Favourite& kept : read.value().kept.favourites) seeds.push_back(kept.composition.seed);
  std::sort(seeds.begin(), seeds.end());
  std::vector<std::int64_t> all(kWriters);
  for (int i = 0; i < kWriters; ++i) all[static_cast<std::size_t>(i)] = i;
  EXPECT_EQ(seeds, all);
}

}  // namespace
}  // namespace korva::keep
