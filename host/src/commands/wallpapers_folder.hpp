// The folder set_wallpaper keeps the desktop's pictures in, the lock under
// which one Korva at a time writes and sets them, and the tidying of the
// pictures that no desktop setting names any more.
#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "commands/desktop_picture.hpp"
#include "system/environment.hpp"
#include "toolbox/file_lock.hpp"
#include "toolbox/result.hpp"

namespace korva::commands {

// Where the pictures handed to the desktop live on Linux. The desktop reads
// its picture from there at every start, so the folder must outlast a
// restart, which /tmp does not: "korva/wallpapers" in the user's data folder
// (XDG_DATA_HOME, else ~/.local/share). Fails with a text for the user when
// no home folder is known.
toolbox::Result<std::string> linux_wallpapers_folder(const system::Environment& env);

// Makes `folder` (and its missing parents) as the user's own: mode 0700, and
// refused when another account owns it (toolbox::create_private_folders).
toolbox::Status make_private_wallpapers_folder(const std::string& folder);

// On macOS: "korva" in the per-user temporary folder, which that system
// keeps for its user (toolbox::temp_folder).
std::string macos_wallpapers_folder();

// Makes `folder` and its missing parents as any folder (0777 less the umask).
toolbox::Status make_shared_wallpapers_folder(const std::string& folder);

// How long an apply waits for another to finish: past every tool's time
// limit of the slowest desktop's way (the portal's answer among them).
inline constexpr std::chrono::milliseconds kLockPatience{180'000};

// The lock file "<folder>/.lock" (toolbox::FileLock), held while a picture
// is written, set and the folder tidied, so that two applies (the window's
// and the daily timer's, two commands) follow one another: the desktop ends
// with one of them whole, and tidying never removes a picture another Korva
// has just written but not yet set. It waits up to `patience`, or until Korva
// is ending, and fails with a text for the user then. A lock file that cannot
// be made (a full or read-only disk, where the picture's write fails with
// its own text) or a file system without locks gives a lock that is not held.
toolbox::Result<toolbox::FileLock> lock_wallpapers_folder(
    const std::string& folder, std::chrono::milliseconds patience = kLockPatience);

// Whether `name` is one Korva gives the files it writes into the folder: the
// pictures ("korva-….png"), their content-named snapshots
// (".korva-….<16 hex digits>.png") and the temporary files a write or a
// snapshot goes through before it takes its name.
[[nodiscard]] bool is_own_picture_name(std::string_view name);

// Removes from `folder` every regular file of Korva's own name (see
// is_own_picture_name) that is not one of `keep` (paths, each compared by the
// file it names, so that a snapshot keeps the picture it was linked from and
// the other way round); a temporary file only once it is older than an hour,
// as one a write that died left. Anything else is left alone. Call it with
// the folder's lock held.
void remove_unnamed_pictures(const std::string& folder, std::span<const std::string> keep);

// After `written` (the files just handed to the desktop) were set: when
// `shown` can tell what the desktop names, removes the rest of Korva's
// pictures from `folder` (remove_unnamed_pictures, keeping both).
void tidy_after_setting(const std::string& folder, std::span<const std::string> written,
                        const ShownPictures& shown);

}  // namespace korva::commands
