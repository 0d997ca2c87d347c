// The application's entry routine.
#pragma once

namespace korva::app {

// Starts the application and returns its exit status when it ends: 0 after
// Quit or closing the window, 101 after a fatal start-up failure.
int run();

}  // namespace korva::app
