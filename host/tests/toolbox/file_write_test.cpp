#include "toolbox/file_write.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "support/child.hpp"
#include "support/files.hpp"
#include "support/outcome.hpp"
#include "support/temp_folder.hpp"

namespace korva::toolbox {
namespace {

using testing::folder_entries;
using testing::in_child;
using testing::read_file;

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

TEST(ReplaceFile, CreatesANewFileWithModeHonouringTheUmask) {
  korva::testing::TempFolder scratch;
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
    const std::string name = "new-" + std::to_string(mask) + ".png";
    const std::string result = in_child([&] {
      umask(mask);
      const Status written = replace_file(scratch.path(), name, bytes_of("PNG"));
      return written.ok() ? std::string("ok") : written.error();
    });
    EXPECT_EQ(result, "ok");
    EXPECT_EQ(read_file(scratch / name), "PNG");
    EXPECT_EQ(testing::permission_bits(scratch / name), 0666u & ~mask);
  }
}

TEST(ReplaceFile, ReplacesAnExistingFileKeepingItsMode) {
  korva::testing::TempFolder scratch;
  testing::write_file(scratch / "a.png", "an earlier, longer picture");
  chmod((scratch / "a.png").c_str(), 0640);
  ASSERT_TRUE(replace_file(scratch.path(), "a.png", bytes_of("new")).ok());
  EXPECT_EQ(read_file(scratch / "a.png"), "new");
  EXPECT_EQ(testing::permission_bits(scratch / "a.png"), 0640u);
  EXPECT_EQ(folder_entries(scratch.path()), std::vector<std::string>{"a.png"});
}

TEST(ReplaceFile, WritesEmptyContent) {
  korva::testing::TempFolder scratch;
  ASSERT_TRUE(replace_file(scratch.path(), "empty.png", {}).ok());
  EXPECT_TRUE(testing::exists(scratch / "empty.png"));
  EXPECT_EQ(read_file(scratch / "empty.png"), "");
}

TEST(ReplaceFile, ReplacesASymbolicLinkInsteadOfWritingThroughIt) {
  korva::testing::TempFolder scratch;
  testing::make_folder(scratch / "target");
  testing::make_folder(scratch / "elsewhere");
  testing::write_file(scratch / "elsewhere/precious", "keep me");
  ASSERT_EQ(symlink((scratch / "elsewhere/precious").c_str(), (scratch / "target/a.png").c_str()),
            0);
  ASSERT_TRUE(replace_file(scratch / "target", "a.png", bytes_of("PNG")).ok());
  EXPECT_EQ(read_file(scratch / "elsewhere/precious"), "keep me");
  EXPECT_EQ(read_file(scratch / "target/a.png"), "PNG");
}

TEST(ReplaceFile, FailsWithTheSystemTextWhenTheFolderIsMissing) {
  korva::testing::TempFolder scratch;
  const Status written = replace_file(scratch / "Downloads", "a.png", bytes_of("PNG"));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "No such file or directory (os error 2)");
  EXPECT_FALSE(testing::exists(scratch / "Downloads"));
}

TEST(ReplaceFile, AWriteFailingPartWayKeepsTheEarlierFileAndLeavesNoTemporaryFile) {
  korva::testing::TempFolder scratch;
  const std::string earlier(3000, 'e');
  testing::write_file(scratch / "a.png", earlier);
  const std::string result = in_child([&] {
    // The file size limit makes write() stop part-way, then fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const Status written =
        replace_file(scratch.path(), "a.png", std::vector<std::uint8_t>(10000, 'n'));
    return written.ok() ? std::string("ok") : written.error();
  });
  EXPECT_EQ(result, "File too large (os error 27)");
  EXPECT_EQ(read_file(scratch / "a.png"), earlier);
  EXPECT_EQ(folder_entries(scratch.path()), std::vector<std::string>{"a.png"});
}

TEST(NumberedName, PutsTheNumberBeforeTheExtension) {
  const std::pair<std::string, std::string> cases[] = {
      {"korva-desktop-4k.png", "korva-desktop-4k (2).png"},
      {"a.b.png", "a.b (2).png"},
      {"noext", "noext (2)"},
      {".hidden", ".hidden (2)"},
      {"dot.", "dot (2)."},
  };
  for (const auto& [name, numbered] : cases) EXPECT_EQ(numbered_name(name, 2), numbered) << name;
}

// Each way of claiming a name, forced, and the default.
class WriteNewFile : public ::testing::TestWithParam<NameClaim> {
 protected:
  Result<std::string> write(const std::string& folder, const std::string& name,
                            const std::string& content) {
    return write_new_file(folder, name, bytes_of(content), GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(Claims, WriteNewFile,
                         ::testing::Values(NameClaim::any, NameClaim::rename_no_replace,
                                           NameClaim::hard_link));

TEST_P(WriteNewFile, TakesAFreeNameWithModeHonouringTheUmask) {
  korva::testing::TempFolder scratch;
  const std::string result = in_child([&] {
    umask(027);
    return testing::outcome(write(scratch.path(), "a.png", "PNG"));
  });
  EXPECT_EQ(result, "ok: a.png");
  EXPECT_EQ(read_file(scratch / "a.png"), "PNG");
  EXPECT_EQ(testing::permission_bits(scratch / "a.png"), 0640u);
  EXPECT_EQ(folder_entries(scratch.path()), std::vector<std::string>{"a.png"});
}

TEST_P(WriteNewFile, NeverReplacesAnotherFileAndKeepsOneCopyOfTheSameBytes) {
  korva::testing::TempFolder scratch;
  testing::write_file(scratch / "a.png", "first picture");
  struct stat before {};
  ASSERT_EQ(stat((scratch / "a.png").c_str(), &before), 0);

  EXPECT_EQ(testing::outcome(write(scratch.path(), "a.png", "second")), "ok: a (1).png");
  EXPECT_EQ(testing::outcome(write(scratch.path(), "a.png", "third")), "ok: a (2).png");
  // The very same bytes as an earlier file: that file, untouched.
  EXPECT_EQ(testing::outcome(write(scratch.path(), "a.png", "first picture")), "ok: a.png");
  EXPECT_EQ(testing::outcome(write(scratch.path(), "a.png", "third")), "ok: a (2).png");
  // A longer or shorter file that starts alike is another picture.
  EXPECT_EQ(testing::outcome(write(scratch.path(), "a.png", "first picture!")), "ok: a (3).png");
  EXPECT_EQ(testing::outcome(write(scratch.path(), "a.png", "first")), "ok: a (4).png");

  struct stat after {};
  ASSERT_EQ(stat((scratch / "a.png").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(read_file(scratch / "a.png"), "first picture");
  EXPECT_EQ(read_file(scratch / "a (1).png"), "second");
  EXPECT_EQ(read_file(scratch / "a (2).png"), "third");
  EXPECT_EQ(read_file(scratch / "a (3).png"), "first picture!");
  EXPECT_EQ(read_file(scratch / "a (4).png"), "first");
  EXPECT_EQ(folder_entries(scratch.path()).size(), 5u);  // no temporary file left
}

TEST_P(WriteNewFile, PassesOverFoldersAndLinksAndManyTakenNames) {
  korva::testing::TempFolder scratch;
  testing::make_folder(scratch / "elsewhere");
  testing::write_file(scratch / "elsewhere/same", "PNG");
  testing::make_folder(scratch / "pictures");
  const std::string pictures = scratch / "pictures";
  testing::make_folder(pictures + "/a.png");  // a folder of that name
  for (int n = 1; n <= 30; ++n)
    testing::write_file(pictures + "/a (" + std::to_string(n) + ").png", "other");
  // A link to a file with the same bytes is not that file: never followed.
  std::remove((pictures + "/a (7).png").c_str());
  ASSERT_EQ(symlink((scratch / "elsewhere/same").c_str(), (pictures + "/a (7).png").c_str()), 0);
  std::remove((pictures + "/a (9).png").c_str());
  testing::make_folder(pictures + "/a (9).png");

  EXPECT_EQ(testing::outcome(write(pictures, "a.png", "PNG")), "ok: a (31).png");
  EXPECT_EQ(read_file(pictures + "/a (31).png"), "PNG");
  EXPECT_EQ(read_file(scratch / "elsewhere/same"), "PNG");
  EXPECT_EQ(testing::outcome(write(pictures, "a.png", "PNG")), "ok: a (31).png");
  EXPECT_EQ(folder_entries(pictures).size(), 32u);
}

TEST_P(WriteNewFile, FailuresLeaveNothingUnderAnyName) {
  korva::testing::TempFolder scratch;
  EXPECT_EQ(testing::outcome(write(scratch / "missing", "a.png", "PNG")),
            "error: No such file or directory (os error 2)");

  testing::write_file(scratch / "a.png", "earlier");
  const std::string result = in_child([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    return testing::outcome(
        write_new_file(scratch.path(), "a.png", std::vector<std::uint8_t>(10000, 'n'), GetParam()));
  });
  EXPECT_EQ(result, "error: File too large (os error 27)");
  EXPECT_EQ(read_file(scratch / "a.png"), "earlier");
  EXPECT_EQ(folder_entries(scratch.path()), std::vector<std::string>{"a.png"});
}

TEST_P(WriteNewFile, WritersRacingForOneNameEachKeepTheirOwnFile) {
  korva::testing::TempFolder scratch;
  constexpr std::size_t kWriters = 8;
  std::vector<std::string> names(kWriters);
  std::vector<std::thread> writers;
  for (std::size_t i = 0; i < kWriters; ++i) {
    writers.emplace_back([&, i] {
      auto written =
          write_new_file(scratch.path(), "a.png",
                         std::vector<std::uint8_t>(100000, std::uint8_t('a' + i)), GetParam());
      names[i] = written.ok() ? written.value() : "error: " + written.error();
    });
  }
  for (auto& writer : writers) writer.join();
  const std::set<std::string> distinct(names.begin(), names.end());
  EXPECT_EQ(distinct.size(), kWriters);
  for (std::size_t i = 0; i < kWriters; ++i) {
    EXPECT_EQ(read_file(scratch / names[i]), std::string(100000, char('a' + i))) << names[i];
  }
  EXPECT_EQ(folder_entries(scratch.path()).size(), kWriters);
}

TEST(WriteNewFileNames, FailsWhenEveryNumberedNameIsTaken) {
  korva::testing::TempFolder scratch;
  testing::write_file(scratch / "a.png", "x");
  for (int n = 1; n <= 9999; ++n) {
    std::ofstream(scratch / ("a (" + std::to_string(n) + ").png")) << "x";
  }
  const auto written = write_new_file(scratch.path(), "a.png", bytes_of("PNG"));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "Não há nome livre em " + scratch.path() +
                                 R"(: de "a.png" a "a (9999).png", todos já existem)");
  EXPECT_EQ(folder_entries(scratch.path()).size(), 10000u);
}

}  // namespace
}  // namespace korva::toolbox
