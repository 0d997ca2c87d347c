/*
 * Loads, checks and replaces the file behind KeepFile, with from_text and to_text turning its
 * bytes into a Kept and back. read and change both take the lock beside the store and go through
 * read_locked, the one place where a damaged file is moved away; read does so only once it has
 * seen damage. peek shares just the loading step. KeepFile keeps the path and no contents, so
 * read, peek and change load the file afresh.
 */
#include "keep/keep_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <span>

#include "language/translate.hpp"
#include "toolbox/file_lock.hpp"
#include "toolbox/file_write.hpp"
#include "toolbox/folders.hpp"
#include "toolbox/system_error.hpp"
#include "toolbox/text.hpp"

namespace korva::keep {
namespace {

using toolbox::Failure;
using toolbox::Result;

// A file this large is none that Korva wrote (500 favourites and 200
// entries of history take some 60 KB).
constexpr std::size_t kLargestFile = 4 * 1024 * 1024;

// "/a/kept.json" gives "/a", "/kept.json" gives "/" and a bare "kept.json" gives ".", so the
// result names a folder in each case.
std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
std::string name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The whole file; nothing (and no failure) when there is none.
Result<std::optional<std::string>> read_whole(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    // No file is the normal state before the first change, so it is told apart from real errors.
    if (errno == ENOENT) return std::optional<std::string>();
    return toolbox::system_failure(errno);
  }
  std::string text;
  char buffer[1 << 14];
  while (true) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Saved first, since close may overwrite errno.
      const int error = errno;
      ::close(descriptor);
      return toolbox::system_failure(error);
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    // Stops at the first chunk that passes the limit, so a huge file costs little more than 4 MiB
    // of text. What was read so far still goes to the caller, for from_text to judge.
    if (text.size() > kLargestFile) break;
  }
  ::close(descriptor);
  return std::optional<std::string>(std::move(text));
}

// "kept.json.damaged-20270104-150000" beside it, a number after it if taken.
std::string aside_name(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::string aside = path + ".damaged-" + stamp;
  // rename replaces an existing target without asking, so a taken name would cost an earlier
  // damaged file. A second one within the same second gets "-1" at its end.
  for (int n = 1; ::access(aside.c_str(), F_OK) == 0; ++n)
    aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
  return aside;
}

enum class Step { read, write, set_aside };

Failure cannot(Step step, const std::string& path, const Failure& cause) {
  const char* text = nullptr;
  switch (step) {
    case Step::read:
      // TRANSLATORS: the file's path and the system's text.
      text = language::tr("Não foi possível ler os favoritos e o histórico (%1$s): %2$s");
      break;
    case Step::write:
      text = language::tr("Não foi possível gravar os favoritos e o histórico (%1$s): %2$s");
      break;
    case Step::set_aside:
      text = language::tr(
          "Não foi possível guardar à parte o arquivo danificado dos favoritos e "
          "do histórico (%1$s): %2$s");
      break;
  }
  // The system's error number travels on beside the text, so wrapping a failure does not hide its
  // cause from callers.
  return Failure{language::fill(text, {toolbox::lossy_utf8(path), cause.text}), cause.error_number};
}

Failure busy() {
  return Failure{
      language::tr("Outro Korva está mudando os favoritos e o histórico e não terminou "
                   "a tempo; tente de novo daqui a pouco.")};
}

// Just these two states turn a caller away as busy; with any other state it goes on.
bool waited_in_vain(const toolbox::FileLock& lock) {
  return lock.state() == toolbox::FileLock::State::timed_out ||
         lock.state() == toolbox::FileLock::State::ending;
}

}  // namespace

// An empty HOME counts as unset, and home_folder() is asked instead. This fails only when
// data_folder finds no folder from the environment and that home together.
Result<std::string> kept_file_path(const system::Environment& env) {
  const auto home = env.get("HOME");
  const std::optional<std::string> found_home =
      home && !home->empty() ? std::optional<std::string>(*home) : toolbox::home_folder();
  const auto data = toolbox::data_folder(env, found_home);
  if (!data) {
    return Failure{
        language::tr("Não foi possível encontrar a pasta de dados do usuário: nenhuma "
                     "pasta pessoal foi encontrada (defina HOME ou XDG_DATA_HOME)")};
  }
  return toolbox::join_path(toolbox::join_path(*data, "korva"), "kept.json");
}

Result<KeepFile> users_keep_file(const system::Environment& env) {
  auto path = kept_file_path(env);
  if (!path.ok()) return std::move(path.failure());
  return KeepFile(std::move(path.value()));
}

// The caller must hold the lock: choosing the name and renaming are separate steps, and another
// Korva could come between them. After the rename there is no file at path_, so the next reader
// finds an empty store and no second notice.
Result<Reading> KeepFile::read_locked() const {
  auto whole = read_whole(path_);
  if (!whole.ok()) return cannot(Step::read, path_, whole.failure());
  if (!whole.value()) return Reading{};
  auto kept = from_text(*whole.value());
  if (kept.ok()) return Reading{std::move(kept.value()), {}};
  const std::string aside = aside_name(path_);
  if (::rename(path_.c_str(), aside.c_str()) != 0) {
    // Left where it is, the next change would write over it: refuse instead.
    return cannot(Step::set_aside, path_, toolbox::system_failure(errno));
  }
  Reading reading;
  // TRANSLATORS: the file's path, what is wrong with it, and where it was put.
  reading.notice = language::fill(
      language::tr("O arquivo dos favoritos e do histórico (%1$s) estava danificado: %2$s. Ele foi "
                   "guardado como %3$s, e o Korva começou listas novas."),
      {toolbox::lossy_utf8(path_), kept.error(), toolbox::lossy_utf8(name_of(aside))});
  return reading;
}

Result<Reading> KeepFile::read() const {
  // Reading alone needs no lock: the file is only ever replaced whole. A
  // damaged one is set aside under the lock, if it is still damaged then.
  auto whole = read_whole(path_);
  if (!whole.ok()) return cannot(Step::read, path_, whole.failure());
  if (!whole.value()) return Reading{};
  if (auto kept = from_text(*whole.value()); kept.ok()) return Reading{std::move(kept.value()), {}};
  if (toolbox::Status made = toolbox::create_private_folders(folder_of(path_)); !made.ok())
    return cannot(Step::read, path_, made.failure());
  const toolbox::FileLock lock = toolbox::FileLock::acquire(path_ + ".lock", kKeepPatience);
  if (waited_in_vain(lock)) return busy();
  // Loads the file again instead of using `whole`: another Korva may have replaced it or set it
  // aside during the wait, and then there is nothing left to move.
  return read_locked();
}

// A failure of from_text goes back as it is, saying what is wrong with the content but not which
// file.
Result<Kept> KeepFile::peek() const {
  auto whole = read_whole(path_);
  if (!whole.ok()) return cannot(Step::read, path_, whole.failure());
  if (!whole.value()) return Kept{};
  return from_text(*whole.value());
}

Result<Reading> KeepFile::change(const std::function<toolbox::Status(Kept& kept)>& edit) const {
  const std::string folder = folder_of(path_);
  // The lock file lies in this folder too, so the folder has to exist before the lock is taken.
  if (toolbox::Status made = toolbox::create_private_folders(folder); !made.ok())
    return cannot(Step::write, path_, made.failure());
  // Held by this local until the function returns, so the write below is still covered. Letting go
  // after the read would allow another change to be overwritten.
  const toolbox::FileLock lock = toolbox::FileLock::acquire(path_ + ".lock", kKeepPatience);
  if (waited_in_vain(lock)) return busy();
  auto reading = read_locked();
  if (!reading.ok()) return reading;
  // `edit` works on the loaded store in place. When it fails, the half-edited copy is dropped and
  // the file stays as it was.
  if (toolbox::Status edited = edit(reading.value().kept); !edited.ok())
    return std::move(edited.failure());
  const std::string text = to_text(reading.value().kept);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size());
  if (toolbox::Status written = toolbox::replace_file(folder, name_of(path_), bytes); !written.ok())
    return cannot(Step::write, path_, written.failure());
  return reading;
}

}  // namespace korva::keep
