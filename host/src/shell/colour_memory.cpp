#include "shell/colour_memory.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>

#include "system/error_text.hpp"

namespace korva::shell {
namespace {

// Longer than any valid content: a file that is not ours is not read whole.
constexpr std::size_t kMaxRead = 64;

std::optional<std::uint8_t> hex_pair(std::string_view two) {
  std::uint8_t value = 0;
  for (const char c : two) {
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = static_cast<std::uint8_t>(value * 16 + digit);
  }
  return value;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release_and_close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

std::string failure(std::string_view what, const std::string& path, int error) {
  return std::string(what) + " " + path + ": " + system::system_error_text(error);
}

}  // namespace

std::optional<bridge::Rgb> parse_remembered_colour(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  if (text.size() != 7 || text.front() != '#') return std::nullopt;
  const auto red = hex_pair(text.substr(1, 2));
  const auto green = hex_pair(text.substr(3, 2));
  const auto blue = hex_pair(text.substr(5, 2));
  if (!red || !green || !blue) return std::nullopt;
  return bridge::Rgb{*red, *green, *blue};
}

std::optional<bridge::Rgb> read_remembered_colour(const std::string& file) {
  const Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  std::array<char, kMaxRead> buffer{};
  std::size_t length = 0;
  while (length < buffer.size()) {
    const ssize_t got = ::read(fd.get(), buffer.data() + length, buffer.size() - length);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    length += static_cast<std::size_t>(got);
  }
  return parse_remembered_colour(std::string_view(buffer.data(), length));
}

std::optional<std::string> remember_colour(const std::string& file, bridge::Rgb colour) {
  const std::filesystem::path path(file);
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return failure("cannot create the folder of", file, error.value());

  const std::string temporary = file + ".part";
  const std::string content = bridge::to_hex(colour) + "\n";
  {
    Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) return failure("cannot write", temporary, errno);
    std::string_view rest = content;
    while (!rest.empty()) {
      const ssize_t written = ::write(fd.get(), rest.data(), rest.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) {
        const int write_error = errno;
        ::unlink(temporary.c_str());
        return failure("cannot write", temporary, write_error);
      }
      rest.remove_prefix(static_cast<std::size_t>(written));
    }
    if (const int close_error = fd.release_and_close(); close_error != 0) {
      ::unlink(temporary.c_str());
      return failure("cannot write", temporary, close_error);
    }
  }
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    const int rename_error = errno;
    ::unlink(temporary.c_str());
    return failure("cannot replace", file, rename_error);
  }
  return std::nullopt;
}

}  // namespace korva::shell
