// Reading text: small whole files and the lines of a text.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace korva::toolbox {

// The file's bytes, at most about `limit` of them (reading stops at the first
// read past it); empty when it cannot be read.
std::string read_text_file(const std::string& path,
                           std::size_t limit = std::numeric_limits<std::size_t>::max());

// The lines of `text`, split at "\n", each without its line feed and without
// the "\r" of a "\r\n" ending. A final line feed ends the last line rather
// than starting an empty one; an empty text has no lines.
std::vector<std::string_view> lines_of(std::string_view text);

// `text` without any of `characters` at its end.
std::string_view trimmed_end(std::string_view text, std::string_view characters);

}  // namespace korva::toolbox
