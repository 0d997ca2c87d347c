// Reads the pixels of a PNG file at build time, for an executable that
// carries them as numbers:
//
//   korva_png_pixels <input.png> <width>x<height> <output.inc>
//
// <output.inc> gets the pixels as R, G, B, A numbers with straight alpha, rows
// top to bottom, sixteen a line, each followed by a comma: the body of an
// array initialiser. The picture must be non-interlaced 8-bit RGBA or RGB
// (alpha 255) of exactly the size given; anything else fails naming the file.
// The output is only rewritten when it changes.
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kColourRgb = 2;
constexpr std::uint8_t kColourRgba = 6;

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Reads four bytes, most significant first, so 00 00 01 00 gives 256. The bounds check also ends
// the loop in read_chunks for a file that stops without an IEND chunk. Each byte is widened before
// its shift, since a promoted int could not hold a high byte of 128 or more moved up by 24.
std::uint32_t be32(const Bytes& bytes, std::size_t at) {
  if (at + 4 > bytes.size()) throw std::runtime_error("the file ends inside a chunk");
  return static_cast<std::uint32_t>(bytes[at]) << 24 |
         static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 8 | static_cast<std::uint32_t>(bytes[at + 3]);
}

Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read it: " + std::string(std::strerror(errno)));
  std::ostringstream content;
  content << in.rdbuf();
  const std::string text = std::move(content).str();
  return Bytes(text.begin(), text.end());
}

// The image's header and its compressed data (every IDAT chunk in order).
struct Chunks {
  Size size;
  // Depth, colour and interlace are kept as the header gives them; decode decides which values are
  // accepted.
  std::uint8_t depth = 0;
  std::uint8_t colour = 0;
  std::uint8_t interlace = 0;
  Bytes data;
};

// Walks the chunks from the end of the signature to IEND, stepping over types it does not use.
// Nothing after IEND is looked at.
Chunks read_chunks(const Bytes& png) {
  if (png.size() < kSignature.size() ||
      !std::equal(kSignature.begin(), kSignature.end(), png.begin()))
    throw std::runtime_error("not a PNG file");
  Chunks chunks;
  bool header = false;
  std::size_t at = kSignature.size();
  while (true) {
    const std::uint32_t length = be32(png, at);
    // The 12 bytes are the length, type and checksum fields around the body. Passing this check
    // keeps the type and body reads below inside the file.
    if (at + 12 + length > png.size()) throw std::runtime_error("the file ends inside a chunk");
    const std::string_view type(reinterpret_cast<const char*>(png.data() + at + 4), 4);
    const auto body = png.begin() + static_cast<std::ptrdiff_t>(at + 8);
    if (type == "IHDR") {
      // The body starts at `at + 8`, so 13 bytes put the interlace field, its last byte, at `at +
      // 20`.
      if (length != 13) throw std::runtime_error("a malformed IHDR chunk");
      chunks.size = {be32(png, at + 8), be32(png, at + 12)};
      chunks.depth = png[at + 16];
      chunks.colour = png[at + 17];
      chunks.interlace = png[at + 20];
      header = true;
    } else if (type == "IDAT") {
      // One zlib stream may be split at any byte between IDAT chunks, so the pieces are joined
      // before inflating.
      chunks.data.insert(chunks.data.end(), body, body + length);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + length;
  }
  if (!header) throw std::runtime_error("no IHDR chunk");
  return chunks;
}

// Picks the neighbour closest to left + up - up_left, computed as int because it can run from -255
// to 510. Ties must go to left, then up, as PNG encoders assume: left 11, up 8, up_left 10
// estimate 9, up and up_left are both 1 away, and up wins.
std::uint8_t paeth(std::uint8_t left, std::uint8_t up, std::uint8_t up_left) {
  const int estimate = left + up - up_left;
  const int to_left = std::abs(estimate - left);
  const int to_up = std::abs(estimate - up);
  const int to_up_left = std::abs(estimate - up_left);
  if (to_left <= to_up && to_left <= to_up_left) return left;
  return to_up <= to_up_left ? up : up_left;
}

// The RGBA pixels of `png`, which must be `expected` in size.
Bytes decode(const Bytes& png, Size expected) {
  const Chunks chunks = read_chunks(png);
  if (chunks.size.width != expected.width || chunks.size.height != expected.height) {
    throw std::runtime_error(
        "it is " + std::to_string(chunks.size.width) + "x" + std::to_string(chunks.size.height) +
        ", not " + std::to_string(expected.width) + "x" + std::to_string(expected.height));
  }
  if (chunks.depth != 8 || (chunks.colour != kColourRgba && chunks.colour != kColourRgb) ||
      chunks.interlace != 0)
    throw std::runtime_error("only non-interlaced 8-bit RGBA or RGB pictures are read");
  const std::size_t channels = chunks.colour == kColourRgba ? 4 : 3;
  const std::size_t stride = chunks.size.width * channels;
  // Every inflated row has a filter byte ahead of its pixels: a 2x2 RGB picture has a stride of 6
  // and inflates to 14 bytes.
  Bytes filtered(chunks.size.height * (stride + 1));
  uLongf inflated = filtered.size();
  // `inflated` goes in as the buffer's capacity and comes back as the bytes written. Too much data
  // makes uncompress fail; too little is caught by the comparison.
  if (uncompress(filtered.data(), &inflated, chunks.data.data(), chunks.data.size()) != Z_OK ||
      inflated != filtered.size())
    throw std::runtime_error("its image data does not inflate to the picture's size");

  Bytes rows(chunks.size.height * stride);
  for (std::size_t y = 0; y < chunks.size.height; ++y) {
    const std::uint8_t filter = filtered[y * (stride + 1)];
    const std::uint8_t* in = &filtered[y * (stride + 1) + 1];
    std::uint8_t* out = &rows[y * stride];
    // Predictions use reconstructed bytes, not filtered ones, so rows must be rebuilt top to
    // bottom and left to right.
    const std::uint8_t* above = y > 0 ? &rows[(y - 1) * stride] : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      // The left neighbour is the same channel one pixel back, not the previous byte. Neighbours
      // outside the picture count as 0.
      const std::uint8_t left = i >= channels ? out[i - channels] : 0;
      const std::uint8_t up = above != nullptr ? above[i] : 0;
      const std::uint8_t up_left = above != nullptr && i >= channels ? above[i - channels] : 0;
      std::uint8_t predicted = 0;
      switch (filter) {
        case 0:
          predicted = 0;
          break;
        case 1:
          predicted = left;
          break;
        case 2:
          predicted = up;
          break;
        case 3:
          // The sum is taken as int: 200 and 100 average to 150, where a sum wrapped to 8 bits
          // would give 22.
          predicted = static_cast<std::uint8_t>((left + up) / 2);
          break;
        case 4:
          predicted = paeth(left, up, up_left);
          break;
        default:
          throw std::runtime_error("row " + std::to_string(y) + " has an unknown filter");
      }
      // The addition wraps modulo 256, as the filters require: 250 + 10 gives 4.
      out[i] = static_cast<std::uint8_t>(in[i] + predicted);
    }
  }
  if (channels == 4) return rows;
  Bytes rgba;
  rgba.reserve(rows.size() / 3 * 4);
  for (std::size_t i = 0; i < rows.size(); i += 3)
    rgba.insert(rgba.end(), {rows[i], rows[i + 1], rows[i + 2], 255});
  return rgba;
}

std::string initialiser(const Bytes& pixels) {
  std::ostringstream text;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // The cast makes the stream print a number; a std::uint8_t would come out as a character.
    text << (i % 16 == 0 ? "" : " ") << static_cast<unsigned>(pixels[i]) << ','
         << (i % 16 == 15 ? "\n" : "");
  }
  // Ends a partial last line only; a full line of sixteen already has its newline.
  if (pixels.size() % 16 != 0) text << '\n';
  return std::move(text).str();
}

Size parse_size(std::string_view text) {
  const auto x = text.find('x');
  const auto side = [](std::string_view digits) {
    std::uint32_t value = 0;
    // Five digits cap a side at 99999, so `value` cannot overflow.
    if (digits.empty() || digits.size() > 5) throw std::runtime_error("a size is WIDTHxHEIGHT");
    for (const char c : digits) {
      if (c < '0' || c > '9') throw std::runtime_error("a size is WIDTHxHEIGHT");
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
  };
  if (x == std::string_view::npos) throw std::runtime_error("a size is WIDTHxHEIGHT");
  // Splitting at the first 'x' leaves any later one in the height, where the digit check refuses
  // it.
  return {side(text.substr(0, x)), side(text.substr(x + 1))};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: korva_png_pixels <input.png> <width>x<height> <output.inc>\n";
    return 2;
  }
  const std::filesystem::path input = argv[1];
  const std::filesystem::path output = argv[3];
  try {
    // Decoding finishes before the output is opened for writing, so a bad picture leaves an
    // earlier output untouched.
    const std::string text = initialiser(decode(read_file(input), parse_size(argv[2])));
    std::ostringstream current;
    // An output that cannot be opened leaves `current` empty, which differs from the text of any
    // picture with pixels, so it gets written.
    if (std::ifstream file{output, std::ios::binary}) current << file.rdbuf();
    if (current.str() == text) return 0;
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffered text, so a late write failure shows in the test that follows.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + output.string());
  } catch (const std::exception& error) {
    // The input's name is added here, which is why messages thrown elsewhere can say just "it" or
    // "its".
    std::cerr << "korva_png_pixels: " << input.string() << ": " << error.what() << '\n';
    return 1;
  }
  return 0;
}
