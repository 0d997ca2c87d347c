// kept and favourite: what the user keeps (keep/), as the pages ask for it.
// `kept` answers the favourites and the history; `favourite` marks a
// composition or unmarks it. Both read and write the one file of
// keep::kept_file_path, as the command line and the daily timer do.
#pragma once

#include <string>
#include <string_view>

#include "keep/keep_file.hpp"
#include "toolbox/result.hpp"

namespace korva::commands {

// The answer of `kept`:
//   {"favourites":[{"code","id"|null,"pattern","palette","seed","inverted","added"}, ...],
//    "history":[{"code","id"|null,"pattern","palette","seed","inverted","when",
//                "spread","monitor"|null,"by"}, ...],
//    "notice":"…"|null}
// favourites in the order they were marked, the history newest first; the
// notice says that a damaged file was set aside by this very reading. Fails
// with the store's text when the file cannot be read.
[[nodiscard]] toolbox::Result<std::string> kept_json(const keep::KeepFile& file);

// `favourite` with its arguments {"code":"000-089-JFP","id":"peaks-forest"
// (or left out: one's own creation),"on":true|false}: marks the code's
// composition as a favourite (added `now`, as the store writes times) or
// unmarks it, and answers the state after the change, {"on":true|false}.
// Arguments that do not decode fail with the bridge's texts (an id must name
// the catalogue entry of the same composition); the store's own refusals
// (past keep::kMaxFavourites, a file that cannot be written) with their texts
// for the user.
[[nodiscard]] toolbox::Result<std::string> change_favourite(const keep::KeepFile& file,
                                                            std::string_view args_json,
                                                            std::string_view command,
                                                            const std::string& now);

}  // namespace korva::commands
