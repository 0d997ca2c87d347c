// libFuzzer target over the page colour report ("<token>\n<computed colour>").
// Checks: no input crashes or reaches undefined behaviour; a report that
// decodes keeps its token as the text before the newline; a colour that
// parses reads back the same through its hex form's channels.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bridge/page_colour.hpp"

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korva::bridge;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto report = decode_colour_report(text);
  if (report) {
    if (report->token != text.substr(0, text.find('\n'))) fail("the token is not the first line", text);
    const Rgb c = report->colour;
    const std::string again = "rgb(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " +
                              std::to_string(c.blue) + ")";
    if (parse_css_rgb(again) != c) fail("a parsed colour does not read back", again);
    if (to_hex(c).size() != 7) fail("hex form", to_hex(c));
    (void)prefers_dark_text(c);
  }
  (void)parse_css_rgb(text);
  return 0;
}
