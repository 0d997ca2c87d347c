#include "commands/file_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "commands/folders.hpp"
#include "commands/system_error.hpp"

namespace korva::commands {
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

std::string temporary_name() {
  // Fixed length, so a long target name cannot push it past NAME_MAX; dot-led so
  // file browsers hide it while it exists.
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device entropy;
  std::string name = ".korva-";
  for (int i = 0; i < 4; ++i) {
    const unsigned value = entropy();
    for (int shift = 0; shift < 32; shift += 4) name.push_back(kHex[(value >> shift) & 0xF]);
  }
  name += ".part";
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

}  // namespace

Status replace_file(const std::string& folder, std::string_view name,
                    std::span<const std::uint8_t> content) {
  const std::string target = join_path(folder, name);

  int descriptor = -1;
  std::string temporary;
  for (int attempt = 0; descriptor < 0; ++attempt) {
    temporary = join_path(folder, temporary_name());
    // 0666: the kernel applies the umask, as for any new file.
    descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && (errno != EEXIST || attempt >= 16)) return system_failure(errno);
  }
  TemporaryFile file(descriptor, temporary);

  // An existing target keeps its permission bits, as it would when overwritten.
  struct stat existing {};
  if (::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    if (::fchmod(file.descriptor(), existing.st_mode & 07777) != 0) return system_failure(errno);
  }

  if (const int error = write_all(file.descriptor(), content); error != 0)
    return system_failure(error);
  // On disk before the rename, so a crash cannot leave an empty file in place of the old one.
  if (::fsync(file.descriptor()) != 0) return system_failure(errno);
  if (const int error = file.close(); error != 0) return system_failure(error);
  if (::rename(file.path().c_str(), target.c_str()) != 0) return system_failure(errno);
  file.keep();
  return success();
}

}  // namespace korva::commands
