// The asset service on the application's private URL scheme.
#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "assets/asset_service.hpp"
#include "pixels/uploads.hpp"

namespace korva::shell::gtk {

// Answers every request of the scheme assets::kScheme in `web_context` from
// `table`, which must outlive the context.
void register_asset_scheme(WebKitWebContext* web_context, const assets::AssetTable& table);

// For a context with a scheme handler of its own: answers `request` from
// `table`, as register_asset_scheme's handler does.
void answer_from_assets(WebKitURISchemeRequest* request, const assets::AssetTable& table);

// A page's strip of pixels (pixels/strip_address.hpp): hands it to the
// process's uploads as its web view's and answers it when they do (204, or
// 422 with the failure text), and returns true. A POST under the strips' path that names no strip
// the uploads can take is refused (400, true); anything else is left alone
// (false).
bool answer_from_pixels(WebKitURISchemeRequest* request);

// The web view's page has gone with its web process: its pictures that no
// command has asked for go too (pixels::Uploads::drop_from). Their sizes.
std::vector<pixels::LostPicture> drop_pictures_of(WebKitWebView* view);

// The body of `request` (empty when it has none), or nothing when it cannot
// be read or holds more than `limit` bytes.
std::optional<std::vector<std::uint8_t>> request_body(WebKitURISchemeRequest* request,
                                                      std::size_t limit);

// Answers `request` with `response`'s status, type and body.
void answer_request(WebKitURISchemeRequest* request, assets::Response response);

}  // namespace korva::shell::gtk
