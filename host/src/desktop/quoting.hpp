// The forms a file path takes on its way into each desktop's settings. Every
// one of them keeps the path's bytes exactly: no path can change what a
// setting parser or a compositor's command parser does with it.
#pragma once

#include <string>
#include <string_view>

namespace korva::desktop {

// "file://" and the absolute path with every byte other than the unreserved
// characters of RFC 3986 (A-Z a-z 0-9 - . _ ~) and "/" as %XX.
[[nodiscard]] std::string file_uri(std::string_view absolute_path);

// The path a "file://" URI names, its %XX escapes decoded: "file:///a%20b"
// and "file:///a b" (as Qt writes it) both name "/a b". Any other text is
// returned as it is (a setting that holds a path, not a URI).
[[nodiscard]] std::string path_of_file_uri(std::string_view uri);

// A GVariant text-format string literal ('...'), as `gsettings set` parses its
// value: a bare value is parsed too, and one that happens to look like GVariant
// text would not be stored as the string it is.
[[nodiscard]] std::string gvariant_string(std::string_view text);

// The path as one word of a sway command. swaymsg joins its arguments into one
// command text; sway splits that at unquoted ";" and "," into commands and at
// unquoted white space into words, replaces "$name" with its variables unless
// the "$" follows a backslash, and then runs the background path through
// wordexp(3) with command substitution allowed. So: letters, digits, "/._-+"
// and non-ASCII bytes stay as they are; a backslash becomes "\\" inside double
// quotes; a line feed goes in single quotes (a backslash before it would join
// lines); every other byte gets a backslash in front. The result contains no
// unescaped quote, separator, space or "$", and survives each stage unchanged.
[[nodiscard]] std::string sway_path_word(std::string_view absolute_path);

}  // namespace korva::desktop
