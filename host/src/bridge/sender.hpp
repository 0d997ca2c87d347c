// Who may call the bridge: only the main window's top frame while it shows a
// page of the app's own origin. Page scripts of any other origin, and frames
// inside a page, are refused before a call is routed, so no command runs.
#pragma once

#include <string>
#include <string_view>

namespace korva::bridge {

inline constexpr std::string_view kMainWindowLabel = "main";

// What the native side knows about the sender of one message.
struct Sender {
  std::string_view window_label;  // label of the window whose web view posted it
  std::string_view page_uri;      // the address the web view's top frame shows
  std::string_view token;         // the token carried in the message header
};

// True when `uri` is an address on `origin` ("korva://localhost", "korva://localhost/x?y").
bool has_origin(std::string_view uri, std::string_view origin);

// The per-run token is handed only to the script injected into the top frame
// of app pages; a frame inside the page never sees it.
bool sender_admitted(const Sender& sender, std::string_view run_token);

std::string refused_message();

// A fresh random token (hex) for one run.
std::string make_run_token();

}  // namespace korva::bridge
