// libFuzzer target over argument decoding, the file-name check and the path
// that show_download takes.
//
// Input: one byte choosing the decoder's window (bits 0-5), the command
// (bit 6: set_wallpaper, with its dark-style picture, else save_wallpaper)
// or show_download's path (bit 7), then the JSON text of a call.
// Checks, for every input:
//   - the windowed decoder and the whole-text decoder agree exactly (values or
//     error text), and neither changes the text;
//   - every error text is valid UTF-8 (it travels in a JSON reply);
//   - a name that passes the check, written into a fresh target folder, lands
//     there as exactly that one file, and nothing appears beside the folder;
//   - show_download hands the file manager nothing but a regular file directly
//     inside Downloads, named under the Downloads folder's path. Relative paths
//     start in a Downloads folder that holds a.png, sub/b.png and link.png, a
//     link to ../outside.png.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/file_name.hpp"
#include "commands/show_download.hpp"
#include "commands/wallpaper_arguments.hpp"
#include "toolbox/file_write.hpp"
#include "toolbox/folders.hpp"
#include "toolbox/text.hpp"

namespace {

using namespace korva;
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
  const toolbox::Status written =
      toolbox::replace_file(target, arguments.filename, arguments.bytes);
  const std::vector<std::string> inside = entries(target);
  const std::vector<std::string> beside = entries(sandbox());
  if (beside.size() != 1 || beside[0] != "target")
    fail("something was written beside the target folder", arguments.filename);
  if (written.ok()) {
    if (inside.size() != 1 || inside[0] != arguments.filename)
      fail("the file is not directly inside", arguments.filename);
    if (::unlink(toolbox::join_path(target, arguments.filename).c_str()) != 0)
      fail("cannot remove", arguments.filename);
  } else if (!inside.empty()) {
    fail("a failed write left a file", arguments.filename + ": " + written.error());
  }
}

// A home folder for show_download, made once: HOME points at it.
const std::string& show_home() {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string home = std::string(base && *base ? base : "/tmp") + "/korva-fuzz-home-XXXXXX";
    if (mkdtemp(home.data()) == nullptr) fail("mkdtemp", home);
    const std::string downloads = home + "/Downloads";
    if (mkdir(downloads.c_str(), 0755) != 0 || mkdir((downloads + "/sub").c_str(), 0755) != 0)
      fail("mkdir", downloads);
    for (const std::string file : {"/Downloads/a.png", "/Downloads/sub/b.png", "/outside.png"}) {
      if (FILE* made = std::fopen((home + file).c_str(), "w")) {
        std::fclose(made);
      } else {
        fail("cannot make", home + file);
      }
    }
    if (::symlink("../outside.png", (downloads + "/link.png").c_str()) != 0)
      fail("symlink", downloads);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    return home;
  }();
  static const bool cleanup_registered = [] {
    return std::atexit([] {
             for (const char* file : {"/Downloads/link.png", "/Downloads/a.png",
                                      "/Downloads/sub/b.png", "/outside.png"})
               ::unlink((path + file).c_str());
             for (const char* folder : {"/Downloads/sub", "/Downloads", ""})
               ::rmdir((path + folder).c_str());
           }) == 0;
  }();
  (void)cleanup_registered;
  return path;
}

void check_show_download(const std::string& text) {
  const std::string& home = show_home();
  std::string args = text;
  const auto path = decode_string_argument(args, "path", "show_download");
  if (args != text) fail("the text was changed", text);
  if (!path.ok()) {
    if (!toolbox::is_valid_utf8(path.error())) fail("error text is not UTF-8", path.error());
    return;
  }
  std::vector<std::string> shown;
  // Relative paths start in Downloads; the fuzzer's own paths stay as they were.
  const int previous = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (previous < 0 || ::chdir((home + "/Downloads").c_str()) != 0) fail("chdir", home);
  const toolbox::Status outcome = show_download(path.value(), [&](const std::string& file) {
    shown.push_back(file);
    return toolbox::success();
  });
  if (::fchdir(previous) != 0) fail("fchdir", home);
  ::close(previous);
  if (!outcome.ok() && !toolbox::is_valid_utf8(outcome.error()))
    fail("refusal text is not UTF-8", outcome.error());
  if (shown.size() > 1) fail("shown more than once", path.value());
  if (!shown.empty() && shown.front() != home + "/Downloads/a.png")
    fail("showed something other than a file directly inside Downloads", shown.front());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t window = 16 + data[0] % 64;
  const std::string_view command = (data[0] & 0x40) != 0 ? "set_wallpaper" : "save_wallpaper";
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((data[0] & 0x80) != 0) {
    check_show_download(text);
    return 0;
  }

  std::string whole_text = text;
  const Pictures takes = command == "set_wallpaper" ? Pictures::light_and_dark : Pictures::one;
  const auto whole = decode_wallpaper_arguments_whole(whole_text, command, takes);
  std::string windowed_text = text;
  const auto windowed = decode_wallpaper_arguments(windowed_text, command, takes, window);

  if (whole_text != text || windowed_text != text) fail("the text was changed", text);
  if (whole.ok() != windowed.ok()) fail("windowed and whole decoding disagree", text);
  if (!whole.ok()) {
    if (whole.error() != windowed.error())
      fail("different error texts", whole.error() + " | " + windowed.error());
    if (!toolbox::is_valid_utf8(whole.error())) fail("error text is not UTF-8", whole.error());
    return 0;
  }
  const WallpaperArguments& a = whole.value();
  const WallpaperArguments& b = windowed.value();
  if (a.bytes != b.bytes || a.filename != b.filename || a.dark.has_value() != b.dark.has_value() ||
      (a.dark && (a.dark->bytes != b.dark->bytes || a.dark->filename != b.dark->filename))) {
    fail("different values", text);
  }
  if (a.dark && command != "set_wallpaper") fail("a dark picture for save_wallpaper", text);
  std::vector<WallpaperArguments> pictures{a};
  if (a.dark) pictures.push_back(WallpaperArguments{a.dark->bytes, a.dark->filename});
  for (const WallpaperArguments& picture : pictures) {
    const toolbox::Status name = check_file_name(picture.filename);
    if (!name.ok() && !toolbox::is_valid_utf8(name.error()))
      fail("refusal text is not UTF-8", name.error());
    check_write_stays_inside(picture);
  }
  return 0;
}
