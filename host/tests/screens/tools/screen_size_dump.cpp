// Prints the native side's limits on a picture's size and its rule of the
// size painted for a screen as JSON, for screen_size_matches_pages.test.mjs to
// hold against the engine's (dist/js/engine.js, MAX_SCREEN_PIXELS and
// screenPictureSize): the largest picture painted (which the command line's
// --size and the strips handed over take at most), and the size painted for
// each screen given as an argument, WIDTHxHEIGHT.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "screens/screen_size.hpp"

namespace {

using korva::toolbox::PixelSize;

// A side of WIDTHxHEIGHT; the test passes only well-formed ones.
int side(std::string_view digits) {
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

std::string json(PixelSize size) {
  return "{\"width\":" + std::to_string(size.width) + ",\"height\":" + std::to_string(size.height) +
         "}";
}

}  // namespace

int main(int argc, char** argv) {
  std::string out =
      "{\"largestPicture\":" + json(korva::screens::kLargestPicture) + ",\"painted\":[";
  for (int i = 1; i < argc; ++i) {
    const std::string_view screen = argv[i];
    const auto x = screen.find('x');
    const PixelSize size{side(screen.substr(0, x)), side(screen.substr(x + 1))};
    out += (i > 1 ? "," : "") + json(korva::screens::screen_picture_size(size));
  }
  out += "]}\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}
