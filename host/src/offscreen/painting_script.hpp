// The page script the hidden view runs for each picture: painting_script.js,
// compiled in at build time.
#pragma once

#include <string_view>

namespace korva::offscreen {

// The body of an async function; its arguments are listed at the top of
// painting_script.js.
std::string_view painting_script();

}  // namespace korva::offscreen
