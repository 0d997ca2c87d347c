// The asset service on the application's private URL scheme.
#pragma once

#include <webkit2/webkit2.h>

#include "assets/asset_service.hpp"

namespace korva::shell::gtk {

// Answers every request of the scheme assets::kScheme in `web_context` from
// `table`, which must outlive the context.
void register_asset_scheme(WebKitWebContext* web_context, const assets::AssetTable& table);

}  // namespace korva::shell::gtk
