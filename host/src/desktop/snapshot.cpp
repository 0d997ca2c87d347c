#include "desktop/snapshot.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace korva::desktop {
namespace {

constexpr std::size_t kHashDigits = 16;

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The parts of "<folder>/<stem><extension>"; the extension is kept so that
// tools which go by it still see a ".png".
struct NameParts {
  std::string folder;
  std::string stem;
  std::string extension;
};

NameParts split(const std::string& path) {
  const auto slash = path.rfind('/');
  NameParts parts;
  parts.folder = path.substr(0, slash == 0 ? 1 : slash);
  const std::string name = path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    parts.stem = name;
  } else {
    parts.stem = name.substr(0, dot);
    parts.extension = name.substr(dot);
  }
  return parts;
}

std::string join(const std::string& folder, const std::string& name) {
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// FNV-1a over 8-byte words (the tail bytewise), with the length mixed in:
// stable across builds, and quick on a 20 MB picture while the window waits.
// The names only need to tell pictures of one file name apart, not resist attack.
std::optional<std::uint64_t> content_hash(int fd) {
  constexpr std::uint64_t kPrime = 0x100000001b3ULL;
  constexpr std::size_t kBufferBytes = std::size_t{1} << 16;  // a multiple of 8
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  std::uint64_t length = 0;
  auto buffer = std::make_unique<unsigned char[]>(kBufferBytes);
  std::size_t filled = 0;
  while (true) {
    const ssize_t got = ::read(fd, buffer.get() + filled, kBufferBytes - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    filled += static_cast<std::size_t>(got);
    length += static_cast<std::uint64_t>(got);
    // Hash whole words only, except at the end: short reads keep the stream
    // of words the same as one whole read would.
    const std::size_t words = filled / 8;
    for (std::size_t i = 0; i < words; ++i) {
      std::uint64_t word = 0;
      std::memcpy(&word, buffer.get() + i * 8, 8);
      hash = (hash ^ word) * kPrime;
    }
    const std::size_t rest = filled - words * 8;
    std::memmove(buffer.get(), buffer.get() + words * 8, rest);
    filled = rest;
    if (got == 0) break;
  }
  for (std::size_t i = 0; i < filled; ++i) hash = (hash ^ buffer[i]) * kPrime;
  return (hash ^ length) * kPrime;
}

std::string hex(std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(kHashDigits, '0');
  for (std::size_t i = kHashDigits; i-- > 0; value >>= 4) out[i] = kDigits[value & 0xF];
  return out;
}

bool write_all(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// A copy for file systems without hard links: written beside the target and
// renamed into place, so a snapshot name never holds a partial file.
bool copy_file(int source, const std::string& target) {
  if (::lseek(source, 0, SEEK_SET) != 0) return false;
  std::string temporary = target + ".XXXXXX";
  UniqueFd out(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!out.valid()) return false;
  auto buffer = std::make_unique<unsigned char[]>(1 << 16);
  bool ok = true;
  while (ok) {
    const ssize_t got = ::read(source, buffer.get(), 1 << 16);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    ok = write_all(out.get(), buffer.get(), static_cast<std::size_t>(got));
  }
  ok = ok && ::fchmod(out.get(), 0644) == 0 && ::close(out.release()) == 0 &&
       ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

}  // namespace

std::optional<Snapshot> make_snapshot(const std::string& path) {
  UniqueFd source(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!source.valid()) return std::nullopt;
  struct stat source_info {};
  if (::fstat(source.get(), &source_info) != 0 || !S_ISREG(source_info.st_mode)) {
    return std::nullopt;
  }
  const auto hash = content_hash(source.get());
  if (!hash) return std::nullopt;

  const NameParts parts = split(path);
  Snapshot snapshot;
  snapshot.path = join(parts.folder, "." + parts.stem + "." + hex(*hash) + parts.extension);
  if (::link(path.c_str(), snapshot.path.c_str()) == 0) {
    snapshot.created = true;
    return snapshot;
  }
  if (errno == EEXIST) {
    // Ours from an earlier apply of the same picture; anything else under
    // that name (a folder, a link elsewhere, another size) is not used.
    struct stat existing {};
    if (::lstat(snapshot.path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        existing.st_size == source_info.st_size) {
      return snapshot;
    }
    return std::nullopt;
  }
  if (!copy_file(source.get(), snapshot.path)) return std::nullopt;
  snapshot.created = true;
  return snapshot;
}

bool is_snapshot_name(std::string_view name) {
  constexpr std::size_t kCopyCharacters = 6;  // mkostemp's
  auto is_snapshot = [](std::string_view candidate) {
    if (!candidate.starts_with('.')) return false;
    const auto last_dot = candidate.rfind('.');
    // The extension is kept from the file's name: ".png", or none.
    for (const auto hash_end : {last_dot, candidate.size()}) {
      if (hash_end == std::string_view::npos || hash_end < kHashDigits + 2) continue;
      const std::size_t hash_start = hash_end - kHashDigits;
      if (candidate[hash_start - 1] != '.') continue;
      const std::string_view digits = candidate.substr(hash_start, kHashDigits);
      if (digits.find_first_not_of("0123456789abcdef") == std::string_view::npos) return true;
    }
    return false;
  };
  if (is_snapshot(name)) return true;
  const auto dot = name.rfind('.');
  return dot != std::string_view::npos && name.size() - dot - 1 == kCopyCharacters &&
         is_snapshot(name.substr(0, dot));
}

}  // namespace korva::desktop
