// The executable's entry: the application without arguments, the command line
// (render, apply, daily, list) with them.
#pragma once

namespace korva::app {

// Returns the process's exit status.
int main_entry(int argc, char** argv);

}  // namespace korva::app
