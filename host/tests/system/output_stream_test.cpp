#include "system/output_stream.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <utility>

namespace korva::system {
namespace {

std::string read_all(int descriptor) {
  std::string text;
  char chunk[4096];
  ssize_t got = 0;
  while ((got = ::read(descriptor, chunk, sizeof chunk)) > 0)
    text.append(chunk, static_cast<std::size_t>(got));
  return text;
}

TEST(DescriptorStream, WritesEverythingAndReportsNoError) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // More than the buffer holds, so that it drains on the way too.
  const std::string line(1000, 'x');
  {
    DescriptorStream out(ends[1]);
    for (int i = 0; i < 50; ++i) out << line << '\n';
    EXPECT_EQ(out.finish(), 0);
    ::close(ends[1]);
  }
  std::string expected;
  for (int i = 0; i < 50; ++i) expected += line + '\n';
  EXPECT_EQ(read_all(ends[0]), expected);
  ::close(ends[0]);
}

TEST(DescriptorStream, KeepsTheErrorOfTheFirstFailedWrite) {
  // A full device, and a reader that has gone (with SIGPIPE ignored, as a
  // toolkit may leave it).
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  for (const auto& [descriptor, expected] : {std::pair{full, ENOSPC}, std::pair{ends[1], EPIPE}}) {
    DescriptorStream out(descriptor);
    out << "a short text\n";
    EXPECT_EQ(out.finish(), expected);
    out << std::string(20000, 'y');  // taken and dropped after the failure
    EXPECT_EQ(out.finish(), expected);
  }
  std::signal(SIGPIPE, previous);
  ::close(full);
  ::close(ends[1]);
}

}  // namespace
}  // namespace korva::system
