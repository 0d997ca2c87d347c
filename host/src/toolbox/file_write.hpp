// Whole-file writes that never leave a half-written file behind.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "toolbox/result.hpp"

namespace korva::toolbox {

// Writes `content` as the file `name` inside `folder` (which must exist).
//
// The bytes go to a new temporary file in the same folder, which then replaces
// the target by rename. A write that fails part-way (disk full, file size limit)
// removes the temporary file and leaves an earlier file of that name whole;
// overwriting in place would have truncated it first. A new file gets 0666 less
// the umask; a replaced file keeps its permission bits. A symbolic link of that
// name is replaced by the file, not followed.
//
// Fails with the system text of the failed call, e.g. "No such file or directory
// (os error 2)" when the folder is missing.
Status replace_file(const std::string& folder, std::string_view name,
                    std::span<const std::uint8_t> content);

// Writes `content` as a new file inside `folder` (which must exist) without
// ever replacing another file, and returns the name it used: `name` when that
// is free, else the first free one of "stem (1).ext", "stem (2).ext", ...
// (see numbered_name), as browsers name their downloads. A regular file that
// already holds exactly `content` under one of these names is left as it is
// and its name returned: nothing is duplicated. Anything else of such a name
// (another picture, a folder, a symbolic link) is passed over, never followed.
//
// As with replace_file, the bytes go to a temporary file first; it then takes
// its name in one step that fails if the name is taken (rename without
// replacing, or a hard link where the file system cannot rename so), so no
// name ever shows a partial file, and two writers never pick the same name.
// A new file gets 0666 less the umask. Fails with the system text of the
// failed call; the temporary file is removed on every failure.
Result<std::string> write_new_file(const std::string& folder, std::string_view name,
                                   std::span<const std::uint8_t> content);

// Whether `name` is that of a temporary file these writes go through
// (".korva-<32 hex digits>.part", hidden while it exists).
[[nodiscard]] bool is_temporary_name(std::string_view name);

// The numbered form of `name`: " (n)" before its extension (the part from its
// last dot, unless that dot begins the name), or at its end without one:
// "a.png", 2 -> "a (2).png"; ".hidden", 1 -> ".hidden (1)".
std::string numbered_name(std::string_view name, unsigned number);

// How write_new_file claims a name; the default tries them in this order
// until the file system supports one. Tests force each.
enum class NameClaim { any, rename_no_replace, hard_link };
Result<std::string> write_new_file(const std::string& folder, std::string_view name,
                                   std::span<const std::uint8_t> content, NameClaim claim);

}  // namespace korva::toolbox
