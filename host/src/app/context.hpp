// The application context: everything the shell needs, assembled once before
// the event loop exists.
#pragma once

#include "shell/shell.hpp"

namespace korva::app {

inline constexpr const char* kProductName = "KORVA";
inline constexpr const char* kIdentifier = "korva";
// The reverse-DNS application id (the product's domain, korva.app), from the
// build: the packaging names its files after the same.
inline constexpr const char* kApplicationId = KORVA_APP_ID;

// The context with the asset table this executable was linked with.
shell::AppContext build_context();

}  // namespace korva::app
