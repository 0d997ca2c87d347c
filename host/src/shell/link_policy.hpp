// Where the window's web view may go. It shows the application's own pages
// and nothing else: a navigation to any other address is refused, and a link
// that asks for a new window opens in the desktop's browser when it is a web
// address (http or https), and nowhere otherwise.
#pragma once

#include <string_view>

namespace korva::shell {

enum class Route {
  stay,          // load it in the window
  open_outside,  // hand it to the desktop's default browser
  refuse,        // load nothing
};

// A navigation of the window's web view (of its top frame or of a frame inside
// a page) to `uri`; WebKit does not say which. Only the application's pages
// stay: "about:blank" and "about:srcdoc", which a frame could hold, would in
// the top frame leave the pages for an empty window. (A frame starts on
// about:blank without asking; a page that wants a frame loads one of its files.)
Route route_navigation(std::string_view uri);

// A request for a new window showing `uri`, from a link or a script.
// `user_asked` is true when the user's own click or key asked for it.
Route route_new_window(std::string_view uri, bool user_asked);

// True for an absolute http or https address with a host and no spaces or
// control characters: what may be handed to the desktop's browser.
bool is_web_address(std::string_view uri);

}  // namespace korva::shell
