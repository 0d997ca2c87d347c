#include "shell/link_policy.hpp"

#include <algorithm>
#include <cctype>

#include "assets/asset_service.hpp"

namespace korva::shell {
namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

bool is_own_page(std::string_view uri) {
  if (!uri.starts_with(assets::kOrigin)) return false;
  if (uri.size() == assets::kOrigin.size()) return true;
  // "korva://localhost.other/", "korva://localhost:8080/" and
  // "korva://localhost@x/" name other places.
  const char next = uri[assets::kOrigin.size()];
  return next == '/' || next == '?' || next == '#';
}

}  // namespace

bool is_web_address(std::string_view uri) {
  std::string_view rest;
  if (starts_with_ignoring_case(uri, "https://")) {
    rest = uri.substr(8);
  } else if (starts_with_ignoring_case(uri, "http://")) {
    rest = uri.substr(7);
  } else {
    return false;
  }
  const bool plain = std::none_of(uri.begin(), uri.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
  });
  // A host, that is something before the path, query or fragment.
  const auto host_end = rest.find_first_of("/?#");
  return plain && host_end != 0 && !rest.empty();
}

Route route_navigation(std::string_view uri) {
  return is_own_page(uri) ? Route::stay : Route::refuse;
}

Route route_new_window(std::string_view uri, bool user_asked) {
  return user_asked && is_web_address(uri) ? Route::open_outside : Route::refuse;
}

}  // namespace korva::shell
