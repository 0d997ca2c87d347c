#include "toolbox/file_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "language/translate.hpp"
#include "toolbox/folders.hpp"
#include "toolbox/system_error.hpp"

namespace korva::toolbox {
namespace {

// Closes the descriptor and removes the temporary file unless it was renamed.
class TemporaryFile {
 public:
  TemporaryFile(int descriptor, std::string path)
      : descriptor_(descriptor), path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!kept_) ::unlink(path_.c_str());
  }

  int descriptor() const { return descriptor_; }
  const std::string& path() const { return path_; }

  // Closes the descriptor, reporting the error close() may carry (e.g. NFS quota).
  int close() {
    const int result = ::close(descriptor_);
    descriptor_ = -1;
    return result == 0 ? 0 : errno;
  }
  void keep() { kept_ = true; }

 private:
  int descriptor_;
  std::string path_;
  bool kept_ = false;
};

constexpr std::string_view kTemporaryPrefix = ".korva-";
constexpr std::string_view kTemporarySuffix = ".part";
constexpr std::size_t kTemporaryDigits = 32;
constexpr std::string_view kHexDigits = "0123456789abcdef";

std::string temporary_name() {
  // Fixed length, so a long target name cannot push it past NAME_MAX; dot-led so
  // file browsers hide it while it exists.
  std::random_device entropy;
  std::string name(kTemporaryPrefix);
  for (std::size_t i = 0; i < kTemporaryDigits / 8; ++i) {
    const unsigned value = entropy();
    for (int shift = 0; shift < 32; shift += 4) name.push_back(kHexDigits[(value >> shift) & 0xF]);
  }
  name += kTemporarySuffix;
  return name;
}

int write_all(int descriptor, std::span<const std::uint8_t> content) {
  while (!content.empty()) {
    const ssize_t written = ::write(descriptor, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    content = content.subspan(static_cast<std::size_t>(written));
  }
  return 0;
}

// A new temporary file in `folder`, mode 0666 less the umask.
Status open_temporary(const std::string& folder, int& descriptor, std::string& path) {
  for (int attempt = 0;; ++attempt) {
    path = join_path(folder, temporary_name());
    // 0666: the kernel applies the umask, as for any new file.
    descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) return success();
    if (errno != EEXIST || attempt >= 16) return system_failure(errno);
  }
}

// Writes the whole content, on disk before the file takes its name, so a crash
// cannot leave an empty file in place of an old one; closes the descriptor.
Status fill(TemporaryFile& file, std::span<const std::uint8_t> content) {
  if (const int error = write_all(file.descriptor(), content); error != 0)
    return system_failure(error);
  if (::fsync(file.descriptor()) != 0) return system_failure(errno);
  if (const int error = file.close(); error != 0) return system_failure(error);
  return success();
}

// Whether `path` is a regular file (not followed through a link) holding exactly `content`.
bool holds_exactly(const std::string& path, std::span<const std::uint8_t> content) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct Closer {
    int descriptor;
    ~Closer() { ::close(descriptor); }
  } closer{descriptor};
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::uint64_t>(status.st_size) != content.size()) {
    return false;
  }
  std::array<std::uint8_t, 1 << 16> chunk{};
  std::size_t compared = 0;
  while (compared < content.size()) {
    const ssize_t got =
        ::read(descriptor, chunk.data(), std::min(chunk.size(), content.size() - compared));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    const auto count = static_cast<std::size_t>(got);
    if (std::memcmp(chunk.data(), content.data() + compared, count) != 0) return false;
    compared += count;
  }
  // Nothing after the expected end (the file may have grown since fstat).
  std::uint8_t extra = 0;
  ssize_t after = 0;
  do after = ::read(descriptor, &extra, 1);
  while (after < 0 && errno == EINTR);
  return after == 0;
}

// Gives the temporary file the name `target` unless that name is taken: 0 on
// success, EEXIST when taken, another error number when it failed. Moves
// `claim` on from a way the file system does not support to the next.
int claim_name(TemporaryFile& file, const std::string& target, NameClaim& claim) {
#ifdef RENAME_NOREPLACE
  if (claim == NameClaim::any || claim == NameClaim::rename_no_replace) {
    if (::renameat2(AT_FDCWD, file.path().c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) ==
        0) {
      file.keep();
      return 0;
    }
    const int error = errno;
    // Not supported by this file system (or kernel): a hard link does the same.
    if (claim == NameClaim::rename_no_replace ||
        (error != EINVAL && error != ENOSYS && error != ENOTSUP))
      return error;
    claim = NameClaim::hard_link;
  }
#endif
  if (::link(file.path().c_str(), target.c_str()) != 0) return errno;
  return 0;  // the temporary name goes when `file` does
}

constexpr unsigned kMaxNumberedNames = 9999;

}  // namespace

bool is_temporary_name(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kTemporaryDigits + kTemporarySuffix.size() ||
      !name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix))
    return false;
  return name.substr(kTemporaryPrefix.size(), kTemporaryDigits).find_first_not_of(kHexDigits) ==
         std::string_view::npos;
}

std::string numbered_name(std::string_view name, unsigned number) {
  const std::size_t dot = name.rfind('.');
  const std::size_t cut = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
  std::string numbered(name.substr(0, cut));
  numbered.append(" (").append(std::to_string(number)).append(")").append(name.substr(cut));
  return numbered;
}

Result<std::string> write_new_file(const std::string& folder, std::string_view name,
                                   std::span<const std::uint8_t> content, NameClaim claim) {
  int descriptor = -1;
  std::string temporary;
  if (Status opened = open_temporary(folder, descriptor, temporary); !opened.ok())
    return std::move(opened.failure());
  TemporaryFile file(descriptor, temporary);
  if (Status filled = fill(file, content); !filled.ok()) return std::move(filled.failure());

  for (unsigned number = 0; number <= kMaxNumberedNames; ++number) {
    std::string candidate = number == 0 ? std::string(name) : numbered_name(name, number);
    const std::string target = join_path(folder, candidate);
    const int error = claim_name(file, target, claim);
    if (error == 0) return candidate;
    if (error != EEXIST) return system_failure(error);
    if (holds_exactly(target, content)) return candidate;
  }
  // TRANSLATORS: the folder, the first and the last of the names tried.
  return Failure{language::fill(
      language::tr("Não há nome livre em %1$s: de \"%2$s\" a \"%3$s\", todos já existem"),
      {folder, name, numbered_name(name, kMaxNumberedNames)})};
}

Result<std::string> write_new_file(const std::string& folder, std::string_view name,
                                   std::span<const std::uint8_t> content) {
  return write_new_file(folder, name, content, NameClaim::any);
}

Status replace_file(const std::string& folder, std::string_view name,
                    std::span<const std::uint8_t> content) {
  const std::string target = join_path(folder, name);

  int descriptor = -1;
  std::string temporary;
  if (Status opened = open_temporary(folder, descriptor, temporary); !opened.ok())
    return std::move(opened.failure());
  TemporaryFile file(descriptor, temporary);

  // An existing target keeps its permission bits, as it would when overwritten.
  struct stat existing {};
  if (::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    if (::fchmod(file.descriptor(), existing.st_mode & 07777) != 0) return system_failure(errno);
  }

  if (Status filled = fill(file, content); !filled.ok()) return std::move(filled.failure());
  if (::rename(file.path().c_str(), target.c_str()) != 0) return system_failure(errno);
  file.keep();
  return success();
}

}  // namespace korva::toolbox
