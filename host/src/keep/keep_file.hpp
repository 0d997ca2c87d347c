// The one file that holds what the user keeps (kept.hpp), read and written
// by the native side alone: the window (through its bridge commands), the
// command line and the daily timer all go through it.
//
// It is written whole and atomically (a temporary file renamed over it), and
// every change (read, edit, write) runs under the lock of "<file>.lock", so
// that the window and several commands writing at once lose no entry. A file
// Korva cannot read is set aside under another name, once, with a notice for
// the user, and Korva goes on with an empty store: never a crash, never a
// silent loss.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "keep/kept.hpp"
#include "system/environment.hpp"
#include "toolbox/result.hpp"

namespace korva::keep {

// How long a change waits for another Korva's: far longer than any change takes.
inline constexpr std::chrono::milliseconds kKeepPatience{10'000};

// "korva/kept.json" in the user's data folder (XDG_DATA_HOME, else
// ~/.local/share); fails with a text for the user when no home is known.
[[nodiscard]] toolbox::Result<std::string> kept_file_path(const system::Environment& env);

class KeepFile;

// The store at kept_file_path(env).
[[nodiscard]] toolbox::Result<KeepFile> users_keep_file(const system::Environment& env);

struct Reading {
  Kept kept;
  // Set when a damaged file was set aside just now: what happened, for the
  // user (where the file went).
  std::string notice;
};

class KeepFile {
 public:
  explicit KeepFile(std::string path) : path_(std::move(path)) {}

  // What the file holds: an empty store when there is none yet.
  [[nodiscard]] toolbox::Result<Reading> read() const;

  // What the file holds, read without the lock and without setting a damaged
  // file aside (which fails here): a look that changes nothing, such as a
  // menu's state.
  [[nodiscard]] toolbox::Result<Kept> peek() const;

  // Reads the store, hands it to `edit`, and writes it back whole when
  // `edit` succeeds, all under the lock. What `edit` fails with fails the
  // change, and nothing is written. Returns the store as written.
  [[nodiscard]] toolbox::Result<Reading> change(
      const std::function<toolbox::Status(Kept& kept)>& edit) const;

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  // The reading, with a damaged file set aside (the lock held).
  [[nodiscard]] toolbox::Result<Reading> read_locked() const;

  std::string path_;
};

}  // namespace korva::keep
