#include "toolbox/folders.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/child.hpp"
#include "support/files.hpp"
#include "support/temp_folder.hpp"

namespace korva::toolbox {
namespace {

using testing::in_child;
using testing::set_env;

std::string account_home() {
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

TEST(JoinPath, AddsASlashOnlyWhenMissing) {
  EXPECT_EQ(join_path("/tmp", "korva"), "/tmp/korva");
  EXPECT_EQ(join_path("/var/folders/x/T/", "korva"), "/var/folders/x/T/korva");
  EXPECT_EQ(join_path("/", "korva"), "/korva");
  EXPECT_EQ(join_path("", "korva"), "/korva");
}

TEST(HomeFolder, IsHomeWhenSetAndNotEmptyElseTheAccountDatabase) {
  ASSERT_FALSE(account_home().empty());
  struct Case {
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"/home/ana", "/home/ana"}, {"", account_home()}, {nullptr, account_home()}};
  for (const auto& test_case : cases) {
    const char* home = test_case.home;
    const std::string& expected = test_case.expected;
    const std::string result = in_child([&] {
      set_env("HOME", home);
      return home_folder().value_or("<none>");
    });
    EXPECT_EQ(result, expected) << (home ? home : "unset");
  }
}

TEST(TempFolder, IsTmpdirWhenSetEvenEmptyElseTmp) {
  struct Case {
    const char* tmpdir;
    std::string expected;
  };
  const Case cases[] = {{"/var/tmp/ana/", "/var/tmp/ana/"}, {"", ""}, {nullptr, "/tmp"}};
  for (const auto& test_case : cases) {
    const char* tmpdir = test_case.tmpdir;
    const std::string& expected = test_case.expected;
    const std::string result = in_child([&] {
      set_env("TMPDIR", tmpdir);
      return temp_folder();
    });
    EXPECT_EQ(result, expected) << (tmpdir ? tmpdir : "unset");
  }
}

TEST(CreateFolders, CreatesMissingParentsWithTheUmaskApplied) {
  korva::testing::TempFolder scratch;
  const std::string result = in_child([&] {
    umask(027);
    const Status made = create_folders(scratch / "a/b/korva");
    const Status again = create_folders(scratch / "a/b/korva/");
    return std::to_string(made.ok()) + std::to_string(again.ok());
  });
  EXPECT_EQ(result, "11");
  EXPECT_EQ(testing::permission_bits(scratch / "a"), 0750u);
  EXPECT_EQ(testing::permission_bits(scratch / "a/b/korva"), 0750u);
}

TEST(CreateFolders, FailsWithTheSystemTextWhenAFileIsInTheWay) {
  korva::testing::TempFolder scratch;
  testing::write_file(scratch / "korva", "not a folder");
  const Status in_the_way = create_folders(scratch / "korva");
  ASSERT_FALSE(in_the_way.ok());
  EXPECT_EQ(in_the_way.error(), "File exists (os error 17)");
  const Status under_a_file = create_folders(scratch / "korva/inner");
  ASSERT_FALSE(under_a_file.ok());
  EXPECT_EQ(under_a_file.error(), "Not a directory (os error 20)");
}

}  // namespace
}  // namespace korva::toolbox
