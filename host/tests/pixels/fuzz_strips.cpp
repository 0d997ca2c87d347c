// libFuzzer target over the strips a page sends: what the scheme hands to the
// uploads, the address of a request and its body.
//
// Input: messages one after the other, each an address line ending in '\n'
// (korva://localhost/.pixels/...), a byte giving the body's length in rows
// of its picture's width (the rest of the input when it is the last), then
// the body's bytes as far as they go. Every address that strip_address reads
// goes to one Uploads; then every picture named is taken. Checks, for every
// input:
//   - an address read is written back to the same text;
//   - every strip is answered exactly once, and only once the uploads have it;
//   - a file taken is a PNG that libpng reads back to the bytes of the strips
//     it was sent, in order, and of the size the addresses named.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "pixels/strip_address.hpp"
#include "pixels/uploads.hpp"
#include "support/png_decode.hpp"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korva::pixels;
  static korva::png::Workers workers(2);
  std::mutex mutex;
  std::size_t sent = 0;
  std::size_t answered = 0;
  std::map<std::string, std::vector<std::uint8_t>> pixels;  // what each picture was sent
  std::map<std::string, StripAddress> sizes;
  {
    Uploads uploads(workers, UploadLimits{.pictures = 100000});
    std::size_t at = 0;
    while (at < size) {
      std::size_t end = at;
      while (end < size && data[end] != '\n') ++end;
      const std::string uri(reinterpret_cast<const char*>(data + at), end - at);
      at = end < size ? end + 1 : end;
      std::size_t rows = at < size ? data[at++] : 0;
      const auto address = strip_address(uri);
      if (!address) continue;
      check("korva://localhost" + strip_path(*address) == uri,
            "the address is written back as read");
      const std::size_t row = std::size_t{address->width} * 4;
      const std::size_t length = std::min(rows * row, size - at);
      std::vector<std::uint8_t> body(data + at, data + at + length);
      at += length;
      auto& so_far = pixels[address->picture];
      if (address->first_row == 0 && !sizes.contains(address->picture))
        sizes[address->picture] = *address;
      so_far.insert(so_far.end(), body.begin(), body.end());
      ++sent;
      uploads.receive(*address, std::move(body), [&](korva::toolbox::Status) {
        const std::lock_guard lock(mutex);
        ++answered;
      });
    }
    for (const auto& [name, sent_pixels] : pixels) {
      auto file = uploads.take(name);
      if (!file.ok()) continue;
      const auto decoded = korva::test::decode_png(file.value());
      check(decoded.error.empty(), "libpng reads the file");
      check(sizes.contains(name), "a file from a first strip");
      check(decoded.width == sizes[name].width && decoded.height == sizes[name].height,
            "the file has the size its addresses named");
      check(decoded.rgba == sent_pixels, "the file holds the strips' pixels");
    }
  }
  // The uploads are gone: whatever still waited has been answered.
  const std::lock_guard lock(mutex);
  check(answered == sent, "every strip answered once");
  return 0;
}
