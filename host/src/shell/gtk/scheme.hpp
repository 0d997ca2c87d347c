// The asset service on the application's private URL scheme.
#pragma once

#include <webkit2/webkit2.h>

#include "assets/asset_service.hpp"

namespace korva::shell::gtk {

// Answers every request of the scheme assets::kScheme in `web_context` from
// `table`, which must outlive the context.
void register_asset_scheme(WebKitWebContext* web_context, const assets::AssetTable& table);

// For a context with a scheme handler of its own: answers `request` from
// `table`, as register_asset_scheme's handler does.
void answer_from_assets(WebKitURISchemeRequest* request, const assets::AssetTable& table);

// Answers `request` with `response`'s status, type and body.
void answer_request(WebKitURISchemeRequest* request, assets::Response response);

}  // namespace korva::shell::gtk
