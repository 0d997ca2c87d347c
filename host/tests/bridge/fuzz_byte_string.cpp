// libFuzzer target over the byte string that carries raw bytes across the
// bridge (one character U+0000–U+00FF per byte, as UTF-8).
// Checks: a text that decodes is exactly the UTF-8 form of its bytes as
// characters (so nothing else is accepted); the UTF-8 form of any bytes
// decodes back to them.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/envelope.hpp"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Each byte as the character of the same number, in UTF-8.
std::string as_characters(const std::uint8_t* data, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t byte = data[i];
    if (byte < 0x80) {
      text.push_back(static_cast<char>(byte));
    } else {
      text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using korva::bridge::bytes_from_byte_string;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto bytes = bytes_from_byte_string(text)) {
    if (as_characters(bytes->data(), bytes->size()) != text) fail("accepted a text that is not a byte string");
  }
  const auto back = bytes_from_byte_string(as_characters(data, size));
  if (!back || *back != std::vector<std::uint8_t>(data, data + size)) fail("bytes do not survive the round trip");
  return 0;
}
