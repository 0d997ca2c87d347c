// libFuzzer target over the asset service's URL lookup, against the real table
// compiled from dist/: query strings, fragments, percent-escapes, dot
// segments, very long paths.
// Checks, for every URL:
//   - the answer is 200 with one of the nine embedded files, byte for byte, as
//     text/html, text/css or text/javascript; or 500 "asset not found: ..." as
//     text/plain; always with the allow-origin header of the page origin;
//   - a query or fragment never changes which file is served.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "assets/asset_service.hpp"

namespace {

using namespace korva::assets;

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

const std::set<std::string>& embedded_bodies() {
  static const std::set<std::string> bodies = [] {
    std::set<std::string> all;
    for (const Asset& asset : embedded_assets()) {
      Response response = serve(embedded_assets(), std::string(kOrigin) + std::string(asset.key));
      if (response.status != 200) fail("an embedded file cannot be served", asset.key);
      all.insert(std::move(response.body));
    }
    return all;
  }();
  return bodies;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses whether the URL is on the origin, as nearly all are.
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string url = (data[0] & 1) != 0 ? std::string(rest) : std::string(kOrigin) + std::string(rest);

  const Response response = serve(embedded_assets(), url);
  if (response.allow_origin != kOrigin) fail("allow-origin", url);
  if (response.status == 200) {
    if (!embedded_bodies().contains(response.body)) fail("served something that is not an embedded file", url);
    const std::string& type = response.content_type;
    if (type != "text/html" && type != "text/css" && type != "text/javascript") fail("content type", type);
  } else if (response.status == 500) {
    if (response.content_type != "text/plain" || !response.body.starts_with("asset not found: "))
      fail("the not-found answer", response.body);
  } else {
    fail("status", url);
  }

  const auto cut = url.find_first_of("?#");
  const std::string bare = url.substr(0, cut);
  if (cut != std::string::npos || url.size() < 4096) {
    const Response with_query = serve(embedded_assets(), bare + "?id=wave-toxic#top");
    const Response plain = serve(embedded_assets(), bare);
    if (with_query.body != plain.body || with_query.status != plain.status)
      fail("a query changed what is served", url);
    if (cut != std::string::npos && (plain.body != response.body || plain.status != response.status))
      fail("the URL's own query changed what is served", url);
  }
  return 0;
}
