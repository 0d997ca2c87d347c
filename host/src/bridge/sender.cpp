#include "bridge/sender.hpp"

#include <random>

#include "assets/asset_service.hpp"

namespace korva::bridge {

bool has_origin(std::string_view uri, std::string_view origin) {
  if (!uri.starts_with(origin)) return false;
  if (uri.size() == origin.size()) return true;
  // "korva://localhost.other/" or "korva://localhost:8080/" name another origin.
  const char next = uri[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

bool sender_admitted(const Sender& sender, std::string_view run_token) {
  if (run_token.empty() || sender.token.size() != run_token.size()) return false;
  // Compare every byte so the time taken tells nothing about the token.
  unsigned char difference = 0;
  for (std::size_t i = 0; i < run_token.size(); ++i)
    difference |= static_cast<unsigned char>(sender.token[i] ^ run_token[i]);
  return difference == 0 && sender.window_label == kMainWindowLabel &&
         has_origin(sender.page_uri, assets::kOrigin);
}

std::string refused_message() { return "bridge call refused: not sent by a page of the main window"; }

std::string make_run_token() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device source;
  std::string token;
  for (int i = 0; i < 8; ++i) {
    const auto word = source();
    for (int shift = 0; shift < 32; shift += 4) token.push_back(kHex[(word >> shift) & 0xF]);
  }
  return token;
}

}  // namespace korva::bridge
