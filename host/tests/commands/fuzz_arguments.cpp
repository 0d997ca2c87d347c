// libFuzzer target over argument decoding and the file-name check.
//
// Input: one byte choosing the decoder's window, then the JSON text of a call.
// Checks, for every input:
//   - the windowed decoder and the whole-text decoder agree exactly (values or
//     error text), and neither changes the text;
//   - every error text is valid UTF-8 (it travels in a JSON reply);
//   - a name that passes the check, written into a fresh target folder, lands
//     there as exactly that one file, and nothing appears beside the folder.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/arguments.hpp"
#include "commands/file_name.hpp"
#include "commands/file_write.hpp"
#include "commands/folders.hpp"
#include "commands/text.hpp"

namespace {

using namespace korva::commands;

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* listing = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(listing);
  }
  return names;
}

// <sandbox>/target is the folder written into; <sandbox> must only ever hold it.
const std::string& sandbox() {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/korva-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) fail("mkdtemp", pattern);
    if (mkdir((pattern + "/target").c_str(), 0755) != 0) fail("mkdir", pattern);
    return pattern;
  }();
  static const bool cleanup_registered = [] {
    // Every file is removed right after its check, so the two folders are empty at exit.
    return std::atexit([] {
             ::rmdir((path + "/target").c_str());
             ::rmdir(path.c_str());
           }) == 0;
  }();
  (void)cleanup_registered;
  return path;
}

void check_write_stays_inside(const WallpaperArguments& arguments) {
  if (!check_file_name(arguments.filename).ok()) return;
  const std::string target = sandbox() + "/target";
  const Status written = replace_file(target, arguments.filename, arguments.bytes);
  const std::vector<std::string> inside = entries(target);
  const std::vector<std::string> beside = entries(sandbox());
  if (beside.size() != 1 || beside[0] != "target")
    fail("something was written beside the target folder", arguments.filename);
  if (written.ok()) {
    if (inside.size() != 1 || inside[0] != arguments.filename)
      fail("the file is not directly inside", arguments.filename);
    if (::unlink(join_path(target, arguments.filename).c_str()) != 0)
      fail("cannot remove", arguments.filename);
  } else if (!inside.empty()) {
    fail("a failed write left a file", arguments.filename + ": " + written.error());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t window = 16 + data[0] % 64;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::string whole_text = text;
  const auto whole = decode_wallpaper_arguments_whole(whole_text, "save_wallpaper");
  std::string windowed_text = text;
  const auto windowed = decode_wallpaper_arguments(windowed_text, "save_wallpaper", window);

  if (whole_text != text || windowed_text != text) fail("the text was changed", text);
  if (whole.ok() != windowed.ok()) fail("windowed and whole decoding disagree", text);
  if (!whole.ok()) {
    if (whole.error() != windowed.error())
      fail("different error texts", whole.error() + " | " + windowed.error());
    if (!is_valid_utf8(whole.error())) fail("error text is not UTF-8", whole.error());
    return 0;
  }
  if (whole.value().bytes != windowed.value().bytes ||
      whole.value().filename != windowed.value().filename) {
    fail("different values", text);
  }
  const Status name = check_file_name(whole.value().filename);
  if (!name.ok() && !is_valid_utf8(name.error())) fail("refusal text is not UTF-8", name.error());
  check_write_stays_inside(whole.value());
  return 0;
}
