// The two commands, after their arguments are decoded.
#pragma once

#include <string>

#include "commands/desktop_picture.hpp"
#include "commands/wallpaper_arguments.hpp"
#include "toolbox/result.hpp"

namespace korva::commands {

// Writes the bytes as `filename` in the Downloads folder (see downloads_folder;
// the folder is never created), or as "name (1).png", "name (2).png", ... when
// another file has that name (write_new_file): nothing there is replaced, and a
// file with the very same bytes is not written twice. Returns the path text of
// the file that holds the bytes.
toolbox::Result<std::string> save_wallpaper(const WallpaperArguments& arguments);

// Writes the bytes as `filename` in the road's folder (created if missing),
// and the dark-style picture, if given,
// beside it under its own name (both names are checked before anything is
// written, and must differ), then hands the files to `set_picture`. All of it
// under the folder's lock, so that two applies follow one another. Once the
// picture is set, and when the road can tell what the desktop names, Korva's
// other pictures there that nothing names any more are removed. Returns the
// path text of the file, also when the setter fell back to another way; a
// setter failure fails the command and the file stays.
toolbox::Result<std::string> set_wallpaper(const WallpaperArguments& arguments,
                                           const PictureRoad& road);

}  // namespace korva::commands
