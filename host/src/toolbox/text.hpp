// Byte strings shown as text: paths in replies and values in error texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korva::toolbox {

// One step through a byte string read as UTF-8, from some offset.
struct Utf8Step {
  std::size_t length;  // bytes consumed: the whole character, or the invalid sequence
  bool valid;          // false: these bytes are one invalid sequence
};

// Reads the character that starts at `offset` (which must be inside `bytes`).
// An invalid sequence is a "maximal subpart" in Unicode's sense (the rule WHATWG
// decoders follow too): the longest prefix of a well-formed sequence that the
// bytes begin with, and at least one byte. "\xE2\x82" then "A" is one invalid
// sequence then "A"; "\xF0\x80" is two, because "\x80" cannot follow "\xF0".
Utf8Step next_utf8(std::string_view bytes, std::size_t offset);

bool is_valid_utf8(std::string_view bytes);

// `bytes` as UTF-8 text with each invalid sequence replaced by one U+FFFD.
// This is the "path text" that replies carry.
std::string lossy_utf8(std::string_view bytes);

// `bytes` in double quotes as a programmer would write it in a string literal:
// valid UTF-8 characters as they are, backslash and double quote escaped,
// \t \r \n \0 for those controls, \u{7f} style for other controls, and each byte
// of an invalid sequence as \xFF style. The result is always valid UTF-8, so it
// can travel in a JSON reply; it shows the exact bytes of values that are not text.
std::string debug_quoted(std::string_view bytes);

// At most `limit` bytes of `text` (valid UTF-8), cut on a character boundary,
// with "…" appended when something was cut. Keeps values quoted in error texts short.
std::string shortened(std::string_view text, std::size_t limit);

}  // namespace korva::toolbox
