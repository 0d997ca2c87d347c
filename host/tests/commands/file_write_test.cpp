#include "commands/file_write.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <vector>

#include "test_support.hpp"

namespace korva::commands {
namespace {

using testing::folder_entries;
using testing::in_child;
using testing::read_file;

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

TEST(ReplaceFile, CreatesANewFileWithModeHonouringTheUmask) {
  testing::ScratchFolder scratch;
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
  testing::ScratchFolder scratch;
  testing::write_file(scratch / "a.png", "an earlier, longer picture");
  chmod((scratch / "a.png").c_str(), 0640);
  ASSERT_TRUE(replace_file(scratch.path(), "a.png", bytes_of("new")).ok());
  EXPECT_EQ(read_file(scratch / "a.png"), "new");
  EXPECT_EQ(testing::permission_bits(scratch / "a.png"), 0640u);
  EXPECT_EQ(folder_entries(scratch.path()), std::vector<std::string>{"a.png"});
}

TEST(ReplaceFile, WritesEmptyContent) {
  testing::ScratchFolder scratch;
  ASSERT_TRUE(replace_file(scratch.path(), "empty.png", {}).ok());
  EXPECT_TRUE(testing::exists(scratch / "empty.png"));
  EXPECT_EQ(read_file(scratch / "empty.png"), "");
}

TEST(ReplaceFile, ReplacesASymbolicLinkInsteadOfWritingThroughIt) {
  testing::ScratchFolder scratch;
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
  testing::ScratchFolder scratch;
  const Status written = replace_file(scratch / "Downloads", "a.png", bytes_of("PNG"));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "No such file or directory (os error 2)");
  EXPECT_FALSE(testing::exists(scratch / "Downloads"));
}

TEST(ReplaceFile, AWriteFailingPartWayKeepsTheEarlierFileAndLeavesNoTemporaryFile) {
  testing::ScratchFolder scratch;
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

}  // namespace
}  // namespace korva::commands
