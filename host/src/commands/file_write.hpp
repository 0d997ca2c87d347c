// Whole-file writes that never leave a half-written file behind.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "commands/result.hpp"

namespace korva::commands {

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

}  // namespace korva::commands
