// What the desktops' tools print as GVariant text (`gsettings get`, `gdbus
// call`), read with GLib's own parser, the way the tools wrote it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korva::desktop {

// The string that `printed` holds; nothing when it is no GVariant string.
std::optional<std::string> printed_string(std::string_view printed);

// The unsigned 32-bit number that `printed` holds, inside any number of
// variants and tuples of one ("(<<uint32 1>>,)", as gdbus prints a Read
// reply); nothing for anything else.
std::optional<std::uint32_t> printed_uint32(std::string_view printed);

}  // namespace korva::desktop
