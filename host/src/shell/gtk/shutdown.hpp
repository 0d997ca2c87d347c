// The end of the application after its last window: WebKit's network process
// writes the pages' local storage (the theme) to disk only when it is told to
// end, and it is killed with this process. So the web context is released
// first and this process waits, running the loop, until that process is gone.
#pragma once

#include <chrono>

namespace korva::shell::gtk {

// Runs the main loop until no WebKit network process of ours is left, or
// `limit` has passed.
void wait_for_web_processes(std::chrono::milliseconds limit);

}  // namespace korva::shell::gtk
