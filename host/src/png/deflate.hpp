// One strip of filtered rows as a piece of a zlib stream: raw deflate from a
// fresh compressor, ended by a full flush (the last strip: the final block),
// so the pieces of consecutive strips, compressed apart, joined in order
// behind one zlib header and followed by their combined Adler-32, are one
// valid stream.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "toolbox/result.hpp"

namespace korva::png {

struct Compression {
  int level = 0;     // zlib's 1-9
  int strategy = 0;  // zlib's Z_DEFAULT_STRATEGY (0), Z_FILTERED (1), ...
  // The level's match search, changed where not 0 (zlib's deflateTune): the
  // longest chain of earlier strings looked at, and the match length that
  // ends the search.
  int max_chain = 0;
  int nice_length = 0;

  bool operator==(const Compression&) const = default;
};

struct Piece {
  std::vector<std::uint8_t> bytes;  // the compressed strip
  std::uint32_t adler = 1;          // Adler-32 of the strip's filtered bytes
  std::size_t length = 0;           // how many filtered bytes it holds
};

toolbox::Result<Piece> deflate_strip(std::span<const std::uint8_t> filtered, bool last,
                                     const Compression& compression);

// The Adler-32 of two byte runs one after the other, from each run's own.
std::uint32_t combine_adler(std::uint32_t first, std::uint32_t second, std::size_t second_length);

// The two bytes before the deflate data: 32 KiB window, the level's hint.
std::array<std::uint8_t, 2> zlib_header(int level);

}  // namespace korva::png
