#include "commands/wallpaper_commands.hpp"

#include "commands/downloads_folder.hpp"
#include "commands/file_name.hpp"
#include "commands/wallpapers_folder.hpp"
#include "language/translate.hpp"
#include "toolbox/file_write.hpp"
#include "toolbox/folders.hpp"
#include "toolbox/text.hpp"
#include "toolbox/write_failure.hpp"

namespace korva::commands {
using toolbox::Failure;
using toolbox::join_path;
using toolbox::lossy_utf8;
using toolbox::replace_file;
using toolbox::Result;
using toolbox::Status;
using toolbox::write_failure;
using toolbox::write_new_file;
using toolbox::WriteStep;

Result<std::string> save_wallpaper(const WallpaperArguments& arguments) {
  if (Status name = check_file_name(arguments.filename); !name.ok())
    return std::move(name.failure());
  const auto folder = downloads_folder();
  if (!folder) return no_downloads_folder();
  // Another picture already there under this name is never replaced.
  Result<std::string> written = write_new_file(*folder, arguments.filename, arguments.bytes);
  if (!written.ok())
    return write_failure(WriteStep::save, *folder, arguments.filename, written.failure());
  return lossy_utf8(join_path(*folder, written.value()));
}

Result<std::string> set_wallpaper(const WallpaperArguments& arguments, const PictureRoad& road) {
  if (Status name = check_file_name(arguments.filename); !name.ok())
    return std::move(name.failure());
  if (arguments.dark) {
    if (Status name = check_file_name(arguments.dark->filename); !name.ok())
      return std::move(name.failure());
    // One name for both would leave the dark picture in place of the light one.
    if (arguments.dark->filename == arguments.filename)
      return Failure{language::fill(
          language::tr("A versão escura precisa de um nome de arquivo diferente do da clara: %s"),
          {lossy_utf8(arguments.filename)})};
  }
  Result<std::string> found = road.folder();
  if (!found.ok()) return std::move(found.failure());
  const std::string& folder = found.value();
  if (Status made = road.make_folder(folder); !made.ok())
    return write_failure(WriteStep::create_folder, folder, {}, made.failure());
  Result<toolbox::FileLock> lock = lock_wallpapers_folder(folder);
  if (!lock.ok()) return std::move(lock.failure());
  if (Status written = replace_file(folder, arguments.filename, arguments.bytes); !written.ok()) {
    return write_failure(WriteStep::store, folder, arguments.filename, written.failure());
  }
  DesktopPicture picture;
  picture.path = join_path(folder, arguments.filename);
  picture.path_text = lossy_utf8(picture.path);
  if (arguments.dark) {
    if (Status written = replace_file(folder, arguments.dark->filename, arguments.dark->bytes);
        !written.ok())
      return write_failure(WriteStep::store, folder, arguments.dark->filename, written.failure());
    picture.dark_path = join_path(folder, arguments.dark->filename);
  }
  if (Status applied = road.set(picture); !applied.ok()) return std::move(applied.failure());
  if (lock.value().held()) {
    std::vector<std::string> written = {picture.path};
    if (!picture.dark_path.empty()) written.push_back(picture.dark_path);
    tidy_after_setting(folder, written, road.shown);
  }
  return std::move(picture.path_text);
}

}  // namespace korva::commands
